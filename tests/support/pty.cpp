// pty.cpp -- pseudo-terminal harness: forkpty child, keys in, echo out,
// a report pipe beside the terminal, time-outs on every wait.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pty.h"

namespace {

int g_report_fd = -1;             // child's end of the report pipe

long long now_ms()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

} // namespace

void pty_report(const std::string& text)
{
    const char *p = text.data();
    size_t left = text.size();
    while (left > 0 && g_report_fd >= 0) {
        ssize_t w = write(g_report_fd, p, left);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            break;
        p += w;
        left -= (size_t)w;
    }
}

tcflag_t pty_cooked_lflag()
{
    termios t{};
    int m = -1, sl = -1;
    if (openpty(&m, &sl, nullptr, nullptr, nullptr) == 0)
        tcgetattr(sl, &t);
    close(m);
    close(sl);
    return t.c_lflag;
}

Pty::~Pty()
{
    if (pid_ > 0 && !done_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0)
        close(master_);
    if (report_fd_ >= 0)
        close(report_fd_);
}

bool Pty::fork_child(const termios *attrs)
{
    int rp[2];
    if (pipe(rp) != 0)
        return false;
    fflush(nullptr);              // nothing buffered is written twice
    winsize ws{};
    ws.ws_row = 24;
    ws.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, attrs, &ws);
    if (pid_ < 0) {
        close(rp[0]);
        close(rp[1]);
        return false;
    }
    if (pid_ == 0) {
        close(rp[0]);
        g_report_fd = rp[1];
        return true;
    }
    close(rp[1]);
    report_fd_ = rp[0];
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    return true;
}

bool Pty::start(const std::function<int()>& fn, const termios *attrs)
{
    if (!fork_child(attrs))
        return false;
    if (pid_ == 0) {
        int rc = fn();
        fflush(nullptr);
        _exit(rc);
    }
    return true;
}

bool Pty::spawn(const std::vector<std::string>& argv,
                const std::vector<std::string>& env, const termios *attrs,
                const std::string& dir)
{
    if (argv.empty() || !fork_child(attrs))
        return false;
    if (pid_ == 0) {
        if (!dir.empty() && chdir(dir.c_str()) != 0)
            _exit(127);
        for (const std::string& e : env)
            putenv(strdup(e.c_str()));
        std::vector<char *> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return true;
}

void Pty::send(const std::string& keys)
{
    const char *p = keys.data();
    size_t left = keys.size();
    long long limit = now_ms() + 5000;
    while (left > 0 && now_ms() < limit) {
        ssize_t w = write(master_, p, left);
        if (w > 0) {
            p += w;
            left -= (size_t)w;
        } else if (w < 0 && (errno == EAGAIN || errno == EINTR)) {
            read_some(10);        // the child may be blocked writing to us
        } else {
            break;
        }
    }
}

bool Pty::read_some(int timeout_ms)
{
    pollfd pf{master_, POLLIN, 0};
    int r = poll(&pf, 1, timeout_ms);
    if (r <= 0)
        return false;
    char buf[4096];
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0)
        return false;             // EIO once the slave is closed
    out_.append(buf, (size_t)n);
    return true;
}

bool Pty::expect(const std::string& text, int timeout_ms)
{
    long long limit = now_ms() + timeout_ms;
    for (;;) {
        size_t at = out_.find(text, mark_);
        if (at != std::string::npos) {
            mark_ = at + text.size();
            return true;
        }
        long long left = limit - now_ms();
        if (left <= 0)
            return false;
        if (!read_some((int)left)) {
            if (done_)
                return false;
            usleep(5000);         // slave closed, child not reaped yet
        }
        if (!done_ && waitpid(pid_, &status_, WNOHANG) == pid_) {
            done_ = true;
            while (read_some(50)) {
            }
        }
    }
}

bool Pty::wait_lflag(tcflag_t lflag, int timeout_ms)
{
    long long limit = now_ms() + timeout_ms;
    for (;;) {
        termios t;
        if (tcgetattr(master_, &t) == 0 && t.c_lflag == lflag)
            return true;
        if (now_ms() >= limit)
            return false;
        read_some(2);
    }
}

void Pty::drain(int quiet_ms)
{
    while (read_some(quiet_ms)) {
    }
}

int Pty::wait_exit(int timeout_ms)
{
    long long limit = now_ms() + timeout_ms;
    while (!done_) {
        if (waitpid(pid_, &status_, WNOHANG) == pid_) {
            done_ = true;
            break;
        }
        if (now_ms() >= limit) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status_, 0);
            done_ = true;
            read_report();
            return -1;
        }
        read_some(20);
    }
    while (read_some(20)) {
    }
    read_report();
    if (WIFEXITED(status_))
        return WEXITSTATUS(status_);
    if (WIFSIGNALED(status_))
        return 128 + WTERMSIG(status_);
    return -1;
}

void Pty::read_report()
{
    if (report_fd_ < 0)
        return;
    char buf[4096];
    for (;;) {
        pollfd pf{report_fd_, POLLIN, 0};
        if (poll(&pf, 1, 0) <= 0)
            break;
        ssize_t n = read(report_fd_, buf, sizeof buf);
        if (n <= 0)
            break;
        report_.append(buf, (size_t)n);
    }
}

std::string Pty::report()
{
    read_report();
    return report_;
}

StdoutCapture::StdoutCapture()
{
    fflush(stdout);
    char name[] = "/tmp/zol-stdout-XXXXXX";
    file_ = mkstemp(name);
    if (file_ < 0)
        return;
    unlink(name);
    saved_ = dup(1);
    dup2(file_, 1);
}

StdoutCapture::~StdoutCapture()
{
    fflush(stdout);
    if (saved_ >= 0) {
        dup2(saved_, 1);
        close(saved_);
    }
    if (file_ >= 0)
        close(file_);
}

std::string StdoutCapture::text()
{
    fflush(stdout);
    std::string s;
    if (file_ < 0)
        return s;
    char buf[4096];
    off_t at = 0;
    for (;;) {
        ssize_t n = pread(file_, buf, sizeof buf, at);
        if (n <= 0)
            break;
        s.append(buf, (size_t)n);
        at += n;
    }
    return s;
}
