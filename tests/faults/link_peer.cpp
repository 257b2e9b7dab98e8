// A stranger on the programs' local link, run as another user by the tests:
//   link_peer listen PATH      binds PATH, says "ready" and waits (accepting nothing)
//   link_peer send PATH TEXT   connects, sends TEXT and prints what comes back until
//                              the other end closes
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc < 3)
        return 2;
    std::signal(SIGPIPE, SIG_IGN); // a refused connection is an answer, not a crash
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, argv[2], sizeof address.sun_path - 1);
    if (std::strcmp(argv[1], "listen") == 0) {
        if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
            std::perror("bind");
            return 1;
        }
        std::printf("ready\n");
        std::fflush(stdout);
        ::sleep(60);
        return 0;
    }
    if (std::strcmp(argv[1], "send") == 0 && argc > 3) {
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            std::perror("connect");
            return 1;
        }
        ::write(fd, argv[3], std::strlen(argv[3]));
        char buffer[256];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
            std::fwrite(buffer, 1, size_t(n), stdout);
        return 0;
    }
    return 2;
}
