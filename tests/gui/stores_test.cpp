// The stores under faults: a damaged cookie file, folders that cannot be
// made or written. Never a crash loop, never a silent loss: the window works,
// cookies work at least for the session, and the user is told once.
//
// Each case runs the real window in a child process of this test, on folders
// the test made for it: GLib reads the environment's folders once per
// process, and the engine's network session is made once per process. The
// child reports what its window showed; the test checks that, and what is
// left on disk.
#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include "gui_support.h"
#include "lumarest/stores/runtime_folder.h"

namespace lumarest::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kChildVariable = "LUMAREST_STORES_CHILD";
// The cookie file the child waits for its cookie to reach, when the case
// keeps cookies on disk.
constexpr const char* kCookieFileVariable = "LUMAREST_STORES_COOKIE_FILE";
constexpr const char* kCookie = "lumarest-kept-cookie=member42";

// ---- The child: the window, and what it showed ----------------------------

std::string Title(WebKitWebView* view) {
  const char* title = webkit_web_view_get_title(view);
  return title != nullptr ? title : "";
}

// Serves /login.htm, which sets the cookie, and /whoami.htm, whose title is
// the Cookie header it was sent.
void AddCookiePages(site::SiteServer& site) {
  soup_server_add_handler(
      site.soup(), "/login.htm",
      [](SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer) {
        soup_message_headers_append(soup_server_message_get_response_headers(msg), "Set-Cookie",
                                    (std::string(kCookie) + "; Max-Age=86400; Path=/").c_str());
        soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
        soup_server_message_set_response(msg, "text/html", SOUP_MEMORY_STATIC, "<title>in</title>", 17);
      },
      nullptr, nullptr);
  soup_server_add_handler(
      site.soup(), "/whoami.htm",
      [](SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer) {
        const char* cookie = soup_message_headers_get_one(soup_server_message_get_request_headers(msg), "Cookie");
        const std::string page = "<title>sent:" + std::string(cookie != nullptr ? cookie : "") + "</title>";
        soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
        soup_server_message_set_response(msg, "text/html", SOUP_MEMORY_COPY, page.data(), page.size());
      },
      nullptr, nullptr);
}

// The cookie the site was sent on a fresh load of /whoami.htm.
std::string CookieSent(WindowFixture& fixture) {
  const std::string page = fixture.site().base_address() + "/whoami.htm?" + std::to_string(g_get_monotonic_time());
  webkit_web_view_load_uri(fixture.view(0), page.c_str());
  if (!WaitFor([&] { return Title(fixture.view(0)).starts_with("sent:"); }, 30s)) return "(no answer)";
  return Title(fixture.view(0)).substr(5);
}

std::vector<GtkMessageDialog*> MessageDialogs() {
  std::vector<GtkMessageDialog*> dialogs;
  GListModel* toplevels = gtk_window_get_toplevels();
  for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
    auto* window = static_cast<GtkWidget*>(g_list_model_get_item(toplevels, i));
    if (GTK_IS_MESSAGE_DIALOG(window) && gtk_widget_get_visible(window)) dialogs.push_back(GTK_MESSAGE_DIALOG(window));
    g_object_unref(window);
  }
  return dialogs;
}

bool FileHolds(const fs::path& file, const std::string& text) {
  for (const std::string suffix : {"", "-wal"}) {
    std::ifstream in(file.string() + suffix, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.find(text) != std::string::npos) return true;
  }
  return false;
}

class StoresChild : public ::testing::Test {
 public:
  void TestBody() override {
    WindowFixture fixture;
    ASSERT_TRUE(fixture.WaitForPage(0, "/"));
    AddCookiePages(fixture.site());
    std::map<std::string, std::string> report;
    // A cookie of an earlier start is sent before this start set any.
    report["sent-before-login"] = CookieSent(fixture);
    // The notice comes once the window is on the screen, from the main loop's
    // next idle moment; by the time a page has loaded after that, it is
    // there or it never comes.
    Settle();
    const std::vector<GtkMessageDialog*> dialogs = MessageDialogs();
    report["notices"] = std::to_string(dialogs.size());
    if (!dialogs.empty()) {
      gchar *headline = nullptr, *detail = nullptr;
      g_object_get(dialogs[0], "text", &headline, "secondary-text", &detail, nullptr);
      report["headline"] = headline != nullptr ? headline : "";
      report["detail"] = detail != nullptr ? detail : "";
      g_free(headline);
      g_free(detail);
      // The program's notice is a message dialog, deprecated from GTK 4.10
      // on; the test closes it as a user would.
      G_GNUC_BEGIN_IGNORE_DEPRECATIONS
      for (GtkMessageDialog* dialog : dialogs) gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CLOSE);
      G_GNUC_END_IGNORE_DEPRECATIONS
      Settle();
    }
    const std::string login = fixture.site().base_address() + "/login.htm";
    webkit_web_view_load_uri(fixture.view(0), login.c_str());
    WaitFor([&] { return Title(fixture.view(0)) == "in"; }, 30s);
    report["sent-after-login"] = CookieSent(fixture);
    if (const char* file = getenv(kCookieFileVariable)) {
      report["on-disk"] = WaitFor([&] { return FileHolds(file, "lumarest-kept-cookie"); }, 20s) ? "yes" : "no";
    }
    int stopped = 0;
    for (int i = 0; i < 3; ++i) stopped += fixture.controls().browser(i).stopped_notice_shown() ? 1 : 0;
    report["stopped-pages"] = std::to_string(stopped);
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    report["runtime-folder"] = runtime != nullptr ? runtime : "";
    // One line each, for the test that started this child.
    for (const auto& [key, value] : report) std::printf("report %s=%s\n", key.c_str(), value.c_str());
    std::fflush(stdout);
  }
};

const bool kChildRegistered = [] {
  if (getenv(kChildVariable) == nullptr) return false;
  ::testing::RegisterTest("StoresChild", "Window", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> ::testing::Test* { return new StoresChild; });
  return true;
}();

// ---- The test: folders, the child, and what is left -----------------------

struct ChildRun {
  bool passed = false;
  std::string output;
  std::map<std::string, std::string> report;
};

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[16];
  std::strftime(date, sizeof date, "%Y-%m-%d", &local);
  return date;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StoresTest : public ::testing::Test {
 public:
  void SetUp() override {
    // A short path: without XDG_RUNTIME_DIR the engine puts its sockets in
    // the cache folder, and a socket's path has at most 107 characters.
    gchar* root = g_dir_make_tmp("lumarest-stores-XXXXXX", nullptr);
    ASSERT_NE(root, nullptr);
    root_ = root;
    g_free(root);
    env_ = {{"XDG_DATA_HOME", (root_ / "data").string()},
            {"XDG_CACHE_HOME", (root_ / "cache").string()},
            {"XDG_CONFIG_HOME", (root_ / "config").string()},
            {"HOME", (root_ / "home").string()}};
    fs::create_directories(root_ / "home");
  }

  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }

  fs::path store() const { return root_ / "data" / "lumarest"; }
  fs::path cookies() const { return store() / "cookies.sqlite"; }

  // Runs the window in a child on the folders of env_ (a variable set to
  // nothing is removed), behind prefix (a command that runs the rest).
  ChildRun Run(bool cookiesOnDisk, std::vector<std::string> prefix = {}) {
    GSubprocessLauncher* launcher = g_subprocess_launcher_new(
        static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_MERGE));
    g_subprocess_launcher_setenv(launcher, kChildVariable, "1", TRUE);
    g_subprocess_launcher_setenv(launcher, "LUMAREST_TEST_OWN_STORES", "1", TRUE);
    for (const auto& [name, value] : env_) {
      if (value.empty()) {
        g_subprocess_launcher_unsetenv(launcher, name.c_str());
      } else {
        g_subprocess_launcher_setenv(launcher, name.c_str(), value.c_str(), TRUE);
      }
    }
    if (cookiesOnDisk) g_subprocess_launcher_setenv(launcher, kCookieFileVariable, cookies().c_str(), TRUE);
    gchar* self = g_file_read_link("/proc/self/exe", nullptr);
    prefix.push_back(self);
    prefix.push_back("--gtest_filter=StoresChild.Window");
    g_free(self);
    std::vector<const gchar*> argv;
    for (const std::string& word : prefix) argv.push_back(word.c_str());
    argv.push_back(nullptr);

    ChildRun run;
    GError* error = nullptr;
    GSubprocess* child = g_subprocess_launcher_spawnv(launcher, argv.data(), &error);
    g_object_unref(launcher);
    if (child == nullptr) {
      run.output = error->message;
      g_error_free(error);
      return run;
    }
    struct Outcome {
      bool done = false;
      std::string output;
    };
    auto outcome = std::make_shared<Outcome>();
    g_subprocess_communicate_utf8_async(
        child, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<std::shared_ptr<Outcome>> owner(static_cast<std::shared_ptr<Outcome>*>(data));
          gchar* out = nullptr;
          g_subprocess_communicate_utf8_finish(G_SUBPROCESS(source), result, &out, nullptr, nullptr);
          (*owner)->output = out != nullptr ? out : "";
          (*owner)->done = true;
          g_free(out);
        },
        new std::shared_ptr<Outcome>(outcome));
    // A window in a sanitizer build on a busy machine takes its time.
    if (!WaitFor([&] { return outcome->done; }, 140s)) {
      g_subprocess_force_exit(child);
      WaitFor([&] { return outcome->done; }, 10s);
    }
    if (outcome->done) g_subprocess_wait(child, nullptr, nullptr);
    run.passed = outcome->done && g_subprocess_get_if_exited(child) && g_subprocess_get_exit_status(child) == 0;
    g_object_unref(child);
    run.output = outcome->output;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with("report ")) continue;
      const auto equals = line.find('=');
      run.report[line.substr(7, equals - 7)] = line.substr(equals + 1);
    }
    return run;
  }

  void Sql(const std::string& statements) {
    fs::create_directories(store());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(cookies().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, statements.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << statements;
    sqlite3_close(db);
  }

  fs::path root_;
  std::map<std::string, std::string> env_;
};

#define EXPECT_CHILD_RAN(run) ASSERT_TRUE((run).passed) << (run).output

// The session's cookie is sent back after the login: the window's network
// works, on disk or in memory.
void ExpectCookiesWork(const ChildRun& run) {
  EXPECT_NE(run.report.at("sent-after-login").find(kCookie), std::string::npos) << run.output;
  EXPECT_EQ(run.report.at("stopped-pages"), "0") << run.output;
}

constexpr const char* kEngineTable =
    "CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, name TEXT, value TEXT, host TEXT, path TEXT, "
    "expiry INTEGER, lastAccessed INTEGER, isSecure INTEGER, isHttpOnly INTEGER, sameSite INTEGER);";

struct DamagedCase {
  const char* name;
  std::function<void(StoresTest&)> damage;
};

// Short test names: the case's own.
void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

class DamagedCookieFile : public StoresTest, public ::testing::WithParamInterface<DamagedCase> {};

// The damaged file is kept, byte for byte, under a dated name; a fresh one
// takes the new cookie; the user is told where the old one went.
TEST_P(DamagedCookieFile, IsMovedAsideAndAFreshOneKeepsTheNewCookies) {
  GetParam().damage(*this);
  const std::string damaged = Read(cookies());
  const std::string before = Today();
  ChildRun run = Run(true);
  EXPECT_CHILD_RAN(run);
  ExpectCookiesWork(run);
  EXPECT_EQ(run.report.at("on-disk"), "yes");
  EXPECT_EQ(run.report.at("notices"), "1");
  EXPECT_EQ(run.report["headline"], "Lumarest's saved cookies were damaged");
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(store())) {
    if (entry.path().filename().string().starts_with("cookies.sqlite.damaged-")) kept.push_back(entry.path());
  }
  ASSERT_EQ(kept.size(), 1u);
  const std::string name = kept[0].filename().string();
  EXPECT_TRUE(name == "cookies.sqlite.damaged-" + before || name == "cookies.sqlite.damaged-" + Today()) << name;
  EXPECT_EQ(Read(kept[0]), damaged);
  EXPECT_NE(run.report["detail"].find(kept[0].string()), std::string::npos) << run.report["detail"];
}

INSTANTIATE_TEST_SUITE_P(
    Stores, DamagedCookieFile,
    ::testing::Values(
        DamagedCase{"RandomBytes",
                    [](StoresTest& t) {
                      fs::create_directories(t.store());
                      std::mt19937 bits(7);
                      std::string noise(16384, '\0');
                      for (char& c : noise) c = static_cast<char>(bits());
                      std::ofstream(t.cookies(), std::ios::binary) << noise;
                    }},
        DamagedCase{"CutInHalf",
                    [](StoresTest& t) {
                      std::string sql = std::string("BEGIN;") + kEngineTable;
                      for (int i = 0; i < 200; ++i) {
                        sql += "INSERT INTO moz_cookies VALUES(NULL, 'c" + std::to_string(i) + "', '" +
                               std::string(300, 'v') + "', '127.0.0.1', '/', 4102444800, NULL, 0, 0, 0);";
                      }
                      t.Sql(sql + "COMMIT;");
                      fs::resize_file(t.cookies(), fs::file_size(t.cookies()) / 2);
                    }},
        DamagedCase{"ARowOfNulls",
                    [](StoresTest& t) {
                      t.Sql(std::string(kEngineTable) + "insert into moz_cookies (id) values (99);");
                    }}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

// One cookie row with a single NULL, for every column of the engine's
// table in turn: whatever the engine cannot read is moved aside before it
// reads it, and a row it can read is kept and its cookie sent.
class OneNullColumn : public StoresTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OneNullColumn, NeitherStopsThePagesNorLosesAReadableCookie) {
  Sql(std::string(kEngineTable) +
      "INSERT INTO moz_cookies VALUES(NULL, 'kept', 'member7', '127.0.0.1', '/', 4102444800, 1700000000, 0, 0, 0);"
      "UPDATE moz_cookies SET " + GetParam() + " = NULL;");
  ChildRun run = Run(false);
  EXPECT_CHILD_RAN(run);
  ExpectCookiesWork(run);
  bool movedAside = false;
  for (const auto& entry : fs::directory_iterator(store())) {
    movedAside = movedAside || entry.path().filename().string().starts_with("cookies.sqlite.damaged-");
  }
  const bool sent = run.report.at("sent-before-login").find("kept=member7") != std::string::npos;
  // Kept and read, or moved aside and the user told: never kept unread.
  EXPECT_NE(sent, movedAside) << run.output;
  EXPECT_EQ(run.report.at("notices"), movedAside ? "1" : "0");
}

// Every column but the row's ID, which SQLite never leaves NULL.
INSTANTIATE_TEST_SUITE_P(Stores, OneNullColumn,
                         ::testing::Values("name", "value", "host", "path", "expiry", "lastAccessed", "isSecure",
                                           "isHttpOnly", "sameSite"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A store the engine wrote is sound: the next start sends its cookie and
// moves nothing.
TEST_F(StoresTest, ASoundStoreIsKeptFromOneStartToTheNext) {
  ChildRun first = Run(true);
  EXPECT_CHILD_RAN(first);
  ExpectCookiesWork(first);
  EXPECT_EQ(first.report.at("on-disk"), "yes");
  EXPECT_EQ(first.report.at("notices"), "0") << first.report["headline"];
  ChildRun second = Run(true);
  EXPECT_CHILD_RAN(second);
  EXPECT_NE(second.report.at("sent-before-login").find(kCookie), std::string::npos) << second.output;
  EXPECT_EQ(second.report.at("notices"), "0") << second.report["headline"];
  for (const auto& entry : fs::directory_iterator(store())) {
    EXPECT_FALSE(entry.path().filename().string().find("damaged") != std::string::npos) << entry.path();
  }
}

// How the case's folder is mounted in a mount namespace of the child's own
// (which even root cannot write past): as it is, read-only, or as a small
// disk of its own that is full.
enum class Mount { AsItIs, ReadOnly, Full };

// The command that runs the child with folder mounted so, or nothing.
std::vector<std::string> MountPrefix(Mount mount, const fs::path& folder) {
  const char* script = nullptr;
  switch (mount) {
    case Mount::AsItIs:
      return {};
    case Mount::ReadOnly:
      script = "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && shift && exec \"$@\"";
      break;
    case Mount::Full:
      script = "mount -t tmpfs -o size=512k,mode=0700 lumarest-full \"$1\" && "
               "{ head -c 1M /dev/zero >\"$1/fill\" 2>/dev/null; shift; exec \"$@\"; }";
      break;
  }
  return {"unshare", "-rm", "sh", "-c", script, "sh", folder.string()};
}

bool MountNamespacesWork() { return system("unshare -rm true >/dev/null 2>&1") == 0; }

struct UnusableCase {
  const char* name;
  // Sets the folders up; returns the folder the notice must name.
  std::function<std::string(StoresTest&, std::map<std::string, std::string>&, const fs::path&)> make;
  Mount mount = Mount::AsItIs;
  // Why the notice must say the folder cannot be used, where the case
  // checks it.
  const char* why = nullptr;
};

void PrintTo(const UnusableCase& c, std::ostream* out) { *out << c.name; }

class UnusableFolder : public StoresTest, public ::testing::WithParamInterface<UnusableCase> {};

// A file where a folder belongs, a read-only disk or a full one: the window
// works, the cookies live in memory for the session, the user is told where
// and why, once, and nothing of the user's is changed.
TEST_P(UnusableFolder, LeavesCookiesInMemoryAndTheUserIsToldOnce) {
  const std::string named = GetParam().make(*this, env_, root_);
  if (GetParam().mount != Mount::AsItIs && !MountNamespacesWork()) {
    GTEST_SKIP() << "no user namespaces here for a mount of the data folder";
  }
  const std::vector<std::string> prefix = MountPrefix(GetParam().mount, store());
  const std::string cookiesBefore = Read(cookies());
  ChildRun run = Run(false, prefix);
  EXPECT_CHILD_RAN(run);
  ExpectCookiesWork(run);
  EXPECT_EQ(run.report.at("notices"), "1");
  EXPECT_EQ(run.report["headline"], "Lumarest cannot save cookies on this computer");
  EXPECT_NE(run.report["detail"].find("It cannot use " + named + " ("), std::string::npos) << run.report["detail"];
  if (GetParam().why != nullptr) {
    EXPECT_NE(run.report["detail"].find(GetParam().why), std::string::npos) << run.report["detail"];
  }
  EXPECT_EQ(Read(cookies()), cookiesBefore);
  EXPECT_EQ(Read(root_ / "file"), "not a folder");
}

std::string FileInTheWay(const fs::path& root) {
  std::ofstream(root / "file") << "not a folder";
  return (root / "file").string();
}

INSTANTIATE_TEST_SUITE_P(
    Stores, UnusableFolder,
    ::testing::Values(
        UnusableCase{"DataHomeIsAFile",
                     [](StoresTest&, auto& env, const fs::path& root) {
                       env["XDG_DATA_HOME"] = FileInTheWay(root);
                       return env["XDG_DATA_HOME"] + "/lumarest";
                     }},
        UnusableCase{"HomeIsAFile",
                     [](StoresTest&, auto& env, const fs::path& root) {
                       env["HOME"] = FileInTheWay(root);
                       env["XDG_DATA_HOME"] = "";
                       env["XDG_CACHE_HOME"] = "";
                       return env["HOME"] + "/.local/share/lumarest";
                     }},
        UnusableCase{"ReadOnlyDataFolder",
                     [](StoresTest& t, auto&, const fs::path& root) {
                       FileInTheWay(root);
                       t.Sql(std::string(kEngineTable));
                       return t.store().string();
                     },
                     Mount::ReadOnly},
        // The engine drops every cookie write a full disk refuses, and says
        // nothing: the program finds the disk full before it starts.
        UnusableCase{"FullDataDisk",
                     [](StoresTest& t, auto&, const fs::path& root) {
                       FileInTheWay(root);
                       fs::create_directories(t.store());
                       return t.store().string();
                     },
                     Mount::Full, "the disk is full"}),
    [](const ::testing::TestParamInfo<UnusableCase>& info) { return std::string(info.param.name); });

struct CacheCase {
  const char* name;
  // Makes the cache folder unusable for the second start.
  std::function<void(StoresTest&, std::map<std::string, std::string>&, const fs::path&)> make;
  Mount mount = Mount::AsItIs;
};

void PrintTo(const CacheCase& c, std::ostream* out) { *out << c.name; }

class UnusableCacheFolder : public StoresTest, public ::testing::WithParamInterface<CacheCase> {};

// A cache folder that cannot be used costs only the cache: the data
// folder's saved cookies are sent at the next start, the new ones still
// reach the disk, and nothing needs telling.
TEST_P(UnusableCacheFolder, KeepsTheDataFoldersSavedCookies) {
  ChildRun first = Run(true);
  EXPECT_CHILD_RAN(first);
  ASSERT_EQ(first.report.at("on-disk"), "yes");
  GetParam().make(*this, env_, root_);
  if (GetParam().mount != Mount::AsItIs && !MountNamespacesWork()) {
    GTEST_SKIP() << "no user namespaces here for a mount of the cache folder";
  }
  ChildRun second = Run(true, MountPrefix(GetParam().mount, root_ / "cache" / "lumarest"));
  EXPECT_CHILD_RAN(second);
  ExpectCookiesWork(second);
  EXPECT_NE(second.report.at("sent-before-login").find(kCookie), std::string::npos) << second.output;
  EXPECT_EQ(second.report.at("on-disk"), "yes");
  EXPECT_EQ(second.report.at("notices"), "0") << second.report["headline"];
}

INSTANTIATE_TEST_SUITE_P(
    Stores, UnusableCacheFolder,
    ::testing::Values(CacheCase{"CacheHomeIsAFile",
                                [](StoresTest&, auto& env, const fs::path& root) {
                                  env["XDG_CACHE_HOME"] = FileInTheWay(root);
                                }},
                      CacheCase{"ReadOnlyCacheFolder", [](StoresTest&, auto&, const fs::path&) {}, Mount::ReadOnly}),
    [](const ::testing::TestParamInfo<CacheCase>& info) { return std::string(info.param.name); });

struct RuntimeCase {
  const char* name;
  // Sets XDG_RUNTIME_DIR up (or leaves it out) under the test's folder.
  std::function<void(std::map<std::string, std::string>&, const fs::path&)> make;
};

void PrintTo(const RuntimeCase& c, std::ostream* out) { *out << c.name; }

// A path of exactly length characters under root.
fs::path PathOfLength(const fs::path& root, std::size_t length) {
  return root / std::string(length - root.string().size() - 1, 'h');
}

class RuntimeFolderOfTheSession : public StoresTest, public ::testing::WithParamInterface<RuntimeCase> {};

// A session with no runtime folder (su, cron, some SSH and container
// sessions) or one too deep for the engine's sockets, by a user with a long
// home: the engine's sockets go to a short folder of the program's own, the
// pages load, the stores are where the home says, nothing is said to the
// user, and the folder is gone when the program has ended.
TEST_P(RuntimeFolderOfTheSession, DecidesNothingTheUserSees) {
  const fs::path home = PathOfLength(root_, 120);
  fs::create_directories(home);
  env_["HOME"] = home.string();
  env_["XDG_DATA_HOME"] = "";
  env_["XDG_CACHE_HOME"] = "";
  env_["XDG_CONFIG_HOME"] = "";
  GetParam().make(env_, root_);
  ChildRun run = Run(false);
  EXPECT_CHILD_RAN(run);
  ExpectCookiesWork(run);
  EXPECT_EQ(run.report.at("notices"), "0") << run.report["headline"];
  EXPECT_TRUE(fs::is_directory(home / ".local" / "share" / "lumarest"));
  const std::string runtime = run.report.at("runtime-folder");
  EXPECT_NE(runtime, env_["XDG_RUNTIME_DIR"]);
  EXPECT_LE(runtime.size(), stores::kLongestRuntimeFolder) << runtime;
  EXPECT_FALSE(fs::exists(runtime)) << runtime;
}

INSTANTIATE_TEST_SUITE_P(
    Stores, RuntimeFolderOfTheSession,
    ::testing::Values(RuntimeCase{"Unset", [](auto& env, const fs::path&) { env["XDG_RUNTIME_DIR"] = ""; }},
                      RuntimeCase{"TooDeep",
                                  [](auto& env, const fs::path& root) {
                                    const fs::path deep = PathOfLength(root, 100);
                                    fs::create_directories(deep);
                                    fs::permissions(deep, fs::perms::owner_all, fs::perm_options::replace);
                                    env["XDG_RUNTIME_DIR"] = deep.string();
                                  }}),
    [](const ::testing::TestParamInfo<RuntimeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumarest::testing
