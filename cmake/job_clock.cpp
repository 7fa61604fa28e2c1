// Runs a build command and appends the CPU time of its whole process tree (user and system, as the
// kernel counts them) to a log: "<user ms> <sys ms> <wall ms> <output>", one line a job, written
// with one append so that parallel jobs never mix their lines. The output is the file after "-o".
// Usage: job_clock LOG COMMAND [ARG]...
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

pid_t child = -1;

void forward(int signal)
{
    if (child > 0)
        kill(child, signal);
}

long long milliseconds(const timeval& t) { return static_cast<long long>(t.tv_sec) * 1000 + t.tv_usec / 1000; }

const char* outputOf(int argc, char** argv)
{
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc)
            return argv[i + 1];
        if (std::strncmp(argv[i], "-o", 2) == 0 && argv[i][2] != '\0')
            return argv[i] + 2;
    }
    return "?";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: job_clock LOG COMMAND [ARG]...\n");
        return 2;
    }
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    // An interrupt reaches the whole job; the command decides how it ends and this waits for it.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGQUIT, SIG_IGN);
    std::signal(SIGTERM, forward);
    std::signal(SIGHUP, forward);

    child = fork();
    if (child < 0) {
        std::perror("job_clock: fork");
        return 127;
    }
    if (child == 0) {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGQUIT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGHUP, SIG_DFL);
        execvp(argv[2], argv + 2);
        std::fprintf(stderr, "job_clock: cannot run %s: %s\n", argv[2], std::strerror(errno));
        _exit(127);
    }

    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("job_clock: wait");
            return 127;
        }
    }
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    const long long wall = (end.tv_sec - start.tv_sec) * 1000LL + (end.tv_nsec - start.tv_nsec) / 1000000;

    char line[4096];
    const int length = std::snprintf(line, sizeof line, "%lld %lld %lld %s\n", milliseconds(usage.ru_utime),
                                     milliseconds(usage.ru_stime), wall, outputOf(argc - 2, argv + 2));
    if (length > 0 && static_cast<size_t>(length) < sizeof line) {
        const int log = open(argv[1], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (log >= 0) {
            if (write(log, line, static_cast<size_t>(length)) != length)
                std::fprintf(stderr, "job_clock: cannot write %s\n", argv[1]);
            close(log);
        }
    }

    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}
