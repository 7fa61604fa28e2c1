// The unit that owns a precompiled header shared by other targets; it defines nothing.
