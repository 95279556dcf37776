// Memory must not grow with the score: both passes, and korb with its MIDI
// file, run on a long generated score and fail the test when the peak resident
// memory of any of them passes the limit. Run by CTest (not in a sanitizer build, whose shadow memory is large):
//   memory_guard GENERATOR KORA KORB STAVES BARS LIMIT_MB
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs argv in dir with standard input from /dev/null and standard output to
// out_file (or /dev/null); returns its exit status, and its peak in kilobytes.
int run(const std::vector<std::string>& argv, const std::string& dir, const char* out_file,
        long& peak_kb) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(out_file ? out_file : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return -1;
    peak_kb = usage.ru_maxrss;   // kilobytes on Linux
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: memory_guard GENERATOR KORA KORB STAVES BARS LIMIT_MB\n");
        return 2;
    }
    const long limit_kb = std::atol(argv[6]) * 1024;
    // The programs run in a directory of their own.
    const std::string generator = std::filesystem::absolute(argv[1]);
    const std::string kora = std::filesystem::absolute(argv[2]);
    const std::string korb = std::filesystem::absolute(argv[3]);
    char pattern[] = "/tmp/kor-memory-guard-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 2;
    const std::string dir = pattern;
    long peak = 0;
    int failures = 0;
    if (run({generator, argv[4], argv[5]}, dir, "song.kor", peak) != 0) {
        std::fprintf(stderr, "the score generator failed\n");
        failures = 1;
    }
    const char* names[] = {"kora", "korb", "korb --midi"};
    const std::vector<std::string> commands[] = {{kora, "song"}, {korb}, {korb, "--midi"}};
    for (int k = 0; k < 3 && failures == 0; ++k) {
        const int status = run(commands[k], dir, nullptr, peak);
        std::printf("%s on %s bars: status %d, peak %ld KB (limit %ld KB)\n", names[k], argv[5], status, peak,
                    limit_kb);
        if (status != 0 || peak > limit_kb) failures += 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return failures == 0 ? 0 : 1;
}
