// test_streams.cpp -- the viewer and a library program started with a
// standard stream closed, or writing their picture where it cannot go:
// /dev/full, a closed standard output, a pipe whose reader has gone. Each
// runs as a subprocess; its exit status and its messages are asserted.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "zoltest.h"

namespace {

const std::string kViewer = std::string(ZOL_BINARY_DIR) + "/zolfa";
const std::string kPages = std::string(ZOL_BINARY_DIR) + "/examples/pages";

// Where the program's standard output goes: a file, or where it cannot go.
enum class Out { File, Full, Closed, GonePipe, GonePipeIgnored };

struct Ended {
    int status = -1;        // exit status, 128 + signal, -1 for a hang
    std::string out, err;   // standard output (Out::File) and error
};

// Runs argv with the keys on standard input (or input closed), output as
// `out` says, in the fixtures' directory, with the data file of zolfa.
Ended run(const std::vector<std::string> &argv, const std::string &keys, bool in_closed, Out out,
          const std::string &zolfa = ZOL_DATA_DIR)
{
    Ended e;
    std::string base = testing::TempDir() + "zolstreams_" + std::to_string(getpid());
    std::string outf = base + ".out", err = base + ".err";
    int in[2], gone[2] = {-1, -1};
    if (pipe(in) != 0 || (out >= Out::GonePipe && pipe(gone) != 0))
        return e;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (in_closed)
        posix_spawn_file_actions_addclose(&fa, 0);
    else
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    switch (out) {
    case Out::File:
        posix_spawn_file_actions_addopen(&fa, 1, outf.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        break;
    case Out::Full: posix_spawn_file_actions_addopen(&fa, 1, "/dev/full", O_WRONLY, 0); break;
    case Out::Closed: posix_spawn_file_actions_addclose(&fa, 1); break;
    default: posix_spawn_file_actions_adddup2(&fa, gone[1], 1); break;
    }
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    for (int fd : {in[0], in[1], gone[0], gone[1]})
        if (fd > 2)
            posix_spawn_file_actions_addclose(&fa, fd);
    posix_spawn_file_actions_addchdir_np(&fa, ZOL_TEST_GF);
    std::string env = "ZOLFA=" + zolfa;
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    char *envp[] = {const_cast<char *>(env.c_str()), nullptr};
    // An ignored SIGPIPE is inherited: the program meets EPIPE instead.
    struct sigaction ign {}, before {};
    ign.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, out == Out::GonePipeIgnored ? &ign : nullptr, &before);
    pid_t pid;
    int rc = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), envp);
    sigaction(SIGPIPE, &before, nullptr);
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    if (gone[0] >= 0) {
        close(gone[0]);                             // nobody reads the picture
        close(gone[1]);
    }
    if (rc == 0) {
        ssize_t w = write(in[1], keys.data(), keys.size());
        (void)w;
    }
    close(in[1]);
    if (rc != 0)
        return e;
    int st = 0;
    for (int i = 0; i < 1000; ++i) {
        if (waitpid(pid, &st, WNOHANG) == pid) {
            e.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (e.status == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    e.err = zol_read_file(err);
    if (out == Out::File)
        e.out = zol_read_file(outf);
    unlink(err.c_str());
    unlink(outf.c_str());
    return e;
}

const std::string kShow = "BAT Y\nFIN\ny\n";          // batch mode, the file shown

bool said(const Ended &e, const std::string &what)
{
    return e.err.find(what) != std::string::npos;
}

} // namespace

// Standard input closed: the data file does not take descriptor 0, so the
// dialogue reads the end of input instead of the data file's bytes.
TEST(Streams, ClosedInputIsTheEndOfInput)
{
    Ended e = run({kViewer, "view_three.gf"}, "", true, Out::File);
    EXPECT_EQ(e.status, 0);
    EXPECT_TRUE(said(e, "End of input")) << e.err;
    EXPECT_EQ(e.out.find("Refused"), std::string::npos) << "no line was read";
    EXPECT_EQ(e.out.find("Option: ", e.out.find("Option: ") + 1), std::string::npos) << e.out;
}

// The picture cannot be written: the program ends with message 105, which
// names the error, and status 2; a pipe without a reader ends it by
// SIGPIPE, also when the signal is ignored. For the viewer and for a
// library program alike.
TEST(Streams, APictureThatCannotBeWrittenEndsTheProgram)
{
    struct Case {
        std::vector<std::string> argv;
        std::string keys;
        Out out;
        int status;
        const char *message;
        const char *why;
    };
    const Case kCases[] = {
        {{kViewer, "view_three.gf"}, kShow, Out::File, 0, nullptr, "the viewer, output to a file"},
        {{kViewer, "view_three.gf"}, kShow, Out::Full, 2, "No space left on device", "the viewer, /dev/full"},
        {{kViewer, "view_three.gf"}, kShow, Out::Closed, 2, "Bad file descriptor", "the viewer, output closed"},
        {{kViewer, "view_three.gf"}, kShow, Out::GonePipe, 128 + SIGPIPE, nullptr, "the viewer, a pipe gone"},
        {{kViewer, "view_three.gf"}, kShow, Out::GonePipeIgnored, 128 + SIGPIPE, nullptr,
         "the viewer, a pipe gone, SIGPIPE ignored"},
        {{kPages, "-b"}, "", Out::File, 0, nullptr, "a library program, output to a file"},
        {{kPages, "-b"}, "", Out::Full, 2, "No space left on device", "a library program, /dev/full"},
        {{kPages, "-b"}, "", Out::Closed, 2, "Bad file descriptor", "a library program, output closed"},
        {{kPages, "-b"}, "", Out::GonePipeIgnored, 128 + SIGPIPE, nullptr,
         "a library program, a pipe gone, SIGPIPE ignored"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        Ended e = run(c.argv, c.keys, false, c.out);
        EXPECT_EQ(e.status, c.status) << e.err;
        if (c.message) {
            EXPECT_TRUE(said(e, std::string("ZoLfA - F - Output: The picture cannot be written: ") +
                                c.message + "."))
                << e.err;
        } else {
            EXPECT_FALSE(said(e, "cannot be written")) << e.err;
        }
    }
}

// A data file that is no regular file is refused at once, as a missing one
// is: the complaint, the path tried, status 3; for the viewer and for a
// library program. A FIFO without a writer used to hang the program in its
// open for ever; a directory or a device was read as a damaged file.
TEST(Streams, ADataFileThatIsNoRegularFileIsRefused)
{
    char tmpl[] = "/tmp/zolstreams-data-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string root = tmpl;
    struct Kind {
        const char *name;
        std::function<int(const char *)> make;
    };
    const Kind kKinds[] = {
        {"fifo", [](const char *p) { return mkfifo(p, 0600); }},
        {"directory", [](const char *p) { return mkdir(p, 0700); }},
        {"device", [](const char *p) { return mknod(p, S_IFCHR | 0600, makedev(1, 3)); }},  // null
    };
    for (const Kind &k : kKinds) {
        const std::string dir = root + "/" + k.name;
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
        ASSERT_EQ(k.make((dir + "/zolfa.dat").c_str()), 0) << k.name << ": " << strerror(errno);
        const std::string said = "ZoLfA - File ZOLFA.DAT ? err : -1\n"
                                 "ZoLfA - tried " + dir + "/zolfa.dat (ZOLFA=" + dir + ")\n";
        for (const std::vector<std::string> &argv :
             {std::vector<std::string>{kViewer, "view_three.gf"}, {kPages, "-b"}}) {
            SCOPED_TRACE(std::string(k.name) + ", " + argv[0]);
            Ended e = run(argv, "", false, Out::File, dir);   // no keys: it ends before reading
            EXPECT_EQ(e.status, 3) << (e.status == -1 ? "it hangs" : e.err);
            EXPECT_EQ(e.err, said);
        }
    }
    std::filesystem::remove_all(root);
}
