// What the benchmarks' process measurement is checked against: a program whose own memory is
// known, nothing of Qt around it.
//
//     roamcraft-test-memory-child touch MB            touches MB megabytes and ends
//     roamcraft-test-memory-child thread MB           touches MB, then a second thread ends the
//                                                     process while the first still runs
//     roamcraft-test-memory-child spawn MB CHILD_MB   touches MB, then starts itself to touch
//                                                     CHILD_MB while it holds its own, and waits
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

void touch(long megabytes) {
    if (megabytes <= 0)
        return;
    const size_t bytes = size_t(megabytes) << 20;
    void* memory =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        std::_Exit(3);
    std::memset(memory, 1, bytes);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "touch") == 0) {
        touch(std::atol(argv[2]));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "thread") == 0) {
        touch(std::atol(argv[2]));
        std::thread ender([] { std::exit(0); });
        ender.join();
        return 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "spawn") == 0) {
        touch(std::atol(argv[2]));
        char touchWord[] = "touch";
        char* child[] = {argv[0], touchWord, argv[3], nullptr};
        pid_t pid = 0;
        int status = 0;
        if (::posix_spawn(&pid, argv[0], nullptr, nullptr, child, environ) != 0 ||
            ::waitpid(pid, &status, 0) != pid)
            return 3;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
    }
    return 2;
}
