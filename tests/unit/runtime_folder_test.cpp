// The runtime folder: which folders the environment may name for the
// engine's sockets, and the program's own folder where it names none that
// can be used, made and removed on a real file system.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "lumarest/stores/runtime_folder.h"

namespace lumarest::stores {
namespace {

namespace fs = std::filesystem;
using enum RuntimeFolderVerdict;

constexpr unsigned kUser = 1000;

struct JudgeCase {
  const char* name;
  RuntimeFolderFacts facts;
  RuntimeFolderVerdict verdict;
};

void PrintTo(const JudgeCase& c, std::ostream* out) { *out << c.name; }

const std::string kLongest(kLongestRuntimeFolder, 'r');

const JudgeCase kJudgeCases[] = {
    {"LoginManagersFolder", {"/run/user/1000", true, true, kUser, 0700}, Usable},
    {"Unset", {"", false, false, 0, 0}, Unset},
    {"Relative", {"run/user/1000", true, true, kUser, 0700}, NotAbsolute},
    {"Missing", {"/run/user/1000", false, false, 0, 0}, Missing},
    {"AFile", {"/run/user/1000", true, false, kUser, 0700}, NotAFolder},
    {"AnotherUsers", {"/run/user/0", true, true, 0, 0700}, NotTheUsers},
    {"ReadableByOthers", {"/run/user/1000", true, true, kUser, 0755}, OpenToOthers},
    {"WritableByTheGroup", {"/run/user/1000", true, true, kUser, 0720}, OpenToOthers},
    {"Sticky", {"/run/user/1000", true, true, kUser, 01700}, Usable},
    {"AsLongAsTheSocketsAllow", {"/" + kLongest.substr(1), true, true, kUser, 0700}, Usable},
    {"LongerThanTheSocketsAllow", {"/" + kLongest, true, true, kUser, 0700}, TooLong},
};

class JudgeRuntimeFolderTest : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(JudgeRuntimeFolderTest, FollowsTheBaseDirectoryRulesAndLeavesRoomForTheSockets) {
  EXPECT_EQ(JudgeRuntimeFolder(GetParam().facts, kUser), GetParam().verdict);
}

INSTANTIATE_TEST_SUITE_P(Folders, JudgeRuntimeFolderTest, ::testing::ValuesIn(kJudgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The engine's deepest socket under the longest usable folder still fits.
TEST(RuntimeFolderRoom, TheEnginesDeepestSocketFitsUnderTheLongestFolder) {
  const std::string deepest = "/" + kLongest.substr(1) + "/webkitgtk/a11y-proxy-XXXXXX/bus";
  EXPECT_LE(deepest.size(), sizeof(sockaddr_un::sun_path) - 1);
  EXPECT_EQ(kLongestSocketPath, sizeof(sockaddr_un::sun_path) - 1);
}

std::optional<std::string> Env(const char* name) {
  const char* value = getenv(name);
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

void SetEnv(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

// Each case starts from an environment it sets, and leaves the test
// process's as it found it.
class RuntimeFolderTest : public ::testing::Test {
 public:
  void SetUp() override {
    for (const char* name : kNames) saved_.emplace_back(name, Env(name));
    for (const char* name : kNames) unsetenv(name);
    char scratch[] = "/tmp/lumarest-runtime-test-XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    scratch_ = scratch;
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) SetEnv(name, value);
    fs::remove_all(scratch_);
  }

  // A folder of the user's own whose path has exactly length characters.
  fs::path FolderOfLength(std::size_t length) {
    fs::path folder = scratch_ / std::string(length - scratch_.string().size() - 1, 'd');
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    return folder;
  }

  static void Listen(const fs::path& socketPath) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.string().size(), sizeof address.sun_path);
    socketPath.string().copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << socketPath;
    close(fd);
  }

  static constexpr const char* kNames[] = {"XDG_RUNTIME_DIR", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                                           "PULSE_RUNTIME_PATH", "PIPEWIRE_RUNTIME_DIR"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
  fs::path scratch_;
};

void ExpectPrivate(const RuntimeFolder& folder) {
  ASSERT_TRUE(folder.made());
  EXPECT_EQ(Env("XDG_RUNTIME_DIR"), folder.path());
  EXPECT_EQ(JudgeRuntimeFolder(LookAtRuntimeFolder(folder.path().c_str()), getuid()), Usable);
}

TEST_F(RuntimeFolderTest, WithNoneSetTheProgramHasOneOfItsOwnUntilItEnds) {
  std::string path;
  {
    RuntimeFolder folder;
    ExpectPrivate(folder);
    path = folder.path();
    // What the engine leaves in it goes with it.
    fs::create_directories(fs::path(path) / "webkitgtk" / "bus-proxy-abcdef");
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(Env("XDG_RUNTIME_DIR"), std::nullopt);
}

TEST_F(RuntimeFolderTest, AUsableFolderIsKeptAndLeftInPlace) {
  const fs::path usable = FolderOfLength(kLongestRuntimeFolder);
  setenv("XDG_RUNTIME_DIR", usable.c_str(), 1);
  {
    RuntimeFolder folder;
    EXPECT_FALSE(folder.made());
    EXPECT_EQ(folder.path(), usable.string());
    EXPECT_EQ(Env("XDG_RUNTIME_DIR"), usable.string());
  }
  EXPECT_TRUE(fs::is_directory(usable));
  EXPECT_EQ(Env("XDG_RUNTIME_DIR"), usable.string());
}

// A user's folder too deep for the engine's sockets is set aside, but the
// session's display, bus and sound sockets in it are still reached; what
// the environment names itself is left alone.
TEST_F(RuntimeFolderTest, AFolderTooDeepIsSetAsideAndItsSessionSocketsStillReached) {
  const fs::path deep = FolderOfLength(kLongestRuntimeFolder + 1);
  Listen(deep / "wayland-0");
  Listen(deep / "bus");
  fs::create_directory(deep / "pulse");
  Listen(deep / "pulse" / "native");
  setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
  setenv("WAYLAND_DISPLAY", "wayland-0", 1);
  setenv("PIPEWIRE_RUNTIME_DIR", "/elsewhere", 1);
  {
    RuntimeFolder folder;
    ExpectPrivate(folder);
    EXPECT_EQ(Env("WAYLAND_DISPLAY"), (deep / "wayland-0").string());
    EXPECT_EQ(Env("DBUS_SESSION_BUS_ADDRESS"), "unix:path=" + (deep / "bus").string());
    EXPECT_EQ(Env("PULSE_RUNTIME_PATH"), (deep / "pulse").string());
    EXPECT_EQ(Env("PIPEWIRE_RUNTIME_DIR"), "/elsewhere");
  }
  EXPECT_EQ(Env("XDG_RUNTIME_DIR"), deep.string());
  EXPECT_EQ(Env("WAYLAND_DISPLAY"), "wayland-0");
  EXPECT_EQ(Env("DBUS_SESSION_BUS_ADDRESS"), std::nullopt);
}

TEST_F(RuntimeFolderTest, AFolderOpenToOthersIsSetAside) {
  const fs::path open = FolderOfLength(40);
  fs::permissions(open, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::replace);
  setenv("XDG_RUNTIME_DIR", open.c_str(), 1);
  RuntimeFolder folder;
  ExpectPrivate(folder);
  EXPECT_NE(folder.path(), open.string());
}

// A temporary folder so deep that a folder made in it would be too deep
// itself is passed over for /tmp.
TEST_F(RuntimeFolderTest, ADeepTemporaryFolderIsPassedOver) {
  const std::optional<std::string> tmpdir = Env("TMPDIR");
  setenv("TMPDIR", FolderOfLength(kLongestRuntimeFolder).c_str(), 1);
  {
    RuntimeFolder folder;
    ExpectPrivate(folder);
    EXPECT_TRUE(folder.path().starts_with("/tmp/lumarest-")) << folder.path();
  }
  SetEnv("TMPDIR", tmpdir);
}

}  // namespace
}  // namespace lumarest::stores
