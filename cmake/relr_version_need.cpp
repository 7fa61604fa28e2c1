// glibc loads a library whose relative relocations are packed (DT_RELR) only when the library
// needs its version GLIBC_ABI_DT_RELR, and so an older glibc, which would skip them, refuses it. GNU
// ld adds that need itself; lld 14 does not, so the library holds one reference to glibc's marker
// symbol of that version (an absolute symbol of value 0).
__asm__(".pushsection .data.rel.ro,\"aw\"\n"
        ".balign 8\n"
        ".quad GLIBC_ABI_DT_RELR\n"
        ".popsection");
