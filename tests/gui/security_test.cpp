// The browser control's safety on the real engine: web content in WebKit's
// sandbox, TLS errors never ignored, pages that cannot read local files,
// downloads that are saved only where the user says and never opened,
// credentials that appear in no log, and cookies kept where only the user
// can read them.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <libsoup/soup.h>

#include "gui_support.h"
#include "log_watch.h"
#include "sessions.h"

namespace lumarest::testing {
namespace {

LUMAREST_FILE_ALSO_ON(kWayland);

namespace fs = std::filesystem;

std::string ReadLink(const std::string& path) {
  std::error_code error;
  return fs::read_symlink(path, error).string();
}

int ParentOf(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(line.substr(close + 2));
  std::string state;
  int parent = -1;
  rest >> state >> parent;
  return parent;
}

// The web processes started on behalf of this process, at any depth.
std::vector<int> WebProcesses() {
  std::vector<int> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const int pid = std::stoi(name);
    std::ifstream comm(entry.path() / "comm");
    std::string command;
    std::getline(comm, command);
    if (command.rfind("WebKitWebProces", 0) != 0) continue;
    for (int p = ParentOf(pid); p > 1; p = ParentOf(p)) {
      if (p == getpid()) {
        found.push_back(pid);
        break;
      }
    }
  }
  return found;
}

TEST(Security, WebContentRunsInTheSandboxAndTlsErrorsAreNeverIgnored) {
  WindowFixture fixture;
  ASSERT_TRUE(fixture.WaitForPage(0, "/"));
  const std::vector<int> processes = WebProcesses();
  ASSERT_FALSE(processes.empty());
  const std::string ours = ReadLink("/proc/self/ns/mnt");
  for (int pid : processes) {
    // The sandbox gives the web process a file system of its own.
    EXPECT_NE(ReadLink("/proc/" + std::to_string(pid) + "/ns/mnt"), ours) << "web process " << pid;
  }
  EXPECT_EQ(webkit_network_session_get_tls_errors_policy(gtk::SharedNetworkSession()),
            WEBKIT_TLS_ERRORS_POLICY_FAIL);
}

TEST(Security, PagesCannotReadLocalFiles) {
  WindowFixture fixture;
  ASSERT_TRUE(fixture.WaitForPage(0, "/"));
  const fs::path dir = fs::temp_directory_path() / ("lumarest-local-" + std::to_string(getpid()));
  fs::create_directories(dir);
  { std::ofstream(dir / "secret.txt") << "local secret"; }
  const std::string secret = "file://" + (dir / "secret.txt").string();
  const std::string probe =
      "<title>probing</title><script>fetch('" + secret +
      "').then(r => r.text()).then(t => document.title = 'read ' + t)"
      ".catch(() => document.title = 'refused');</script>";
  { std::ofstream(dir / "page.html") << probe; }

  // From a page of the site, and from a local page of its own.
  AddPage(fixture.site(), "/probe.htm", probe);
  const std::string pages[] = {fixture.site().base_address() + "/probe.htm",
                               "file://" + (dir / "page.html").string()};
  for (const std::string& page : pages) {
    SCOPED_TRACE(page);
    webkit_web_view_load_uri(fixture.view(0), page.c_str());
    ASSERT_TRUE(WaitFor([&] {
      const std::string title = Title(fixture.view(0));
      return fixture.uri(0) == page && (title == "refused" || title.rfind("read ", 0) == 0);
    }));
    EXPECT_EQ(Title(fixture.view(0)), "refused");
  }
  fs::remove_all(dir);
}

GtkWindow* FindToplevel(GType type) {
  GListModel* toplevels = gtk_window_get_toplevels();
  for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
    auto* window = GTK_WINDOW(g_list_model_get_item(toplevels, i));
    g_object_unref(window);
    if (G_TYPE_CHECK_INSTANCE_TYPE(window, type) && gtk_widget_get_visible(GTK_WIDGET(window))) return window;
  }
  return nullptr;
}

TEST(Security, DownloadsAreSavedWhereTheUserSaysOrNotAtAll) {
  WindowFixture fixture;
  // Every view's status text reaches the status bar: a start page that
  // finished after the download would put its "Done" over the download's.
  ASSERT_TRUE(fixture.WaitForStartPages());
  const fs::path dir = fs::temp_directory_path() / ("lumarest-dl-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string download = fixture.site().base_address() + "/download/schedule.txt";
  const fs::path userDirs = fs::path(g_get_user_config_dir()) / "user-dirs.dirs";
  fs::create_directories(userDirs.parent_path());
  std::ofstream(userDirs) << "XDG_DOWNLOAD_DIR=\"" << dir.string() << "\"\n";
  g_reload_user_special_dirs_cache();

  int loaded = 0;
  const gulong counting = g_signal_connect(fixture.view(0), "load-changed",
                                           G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer count) {
                                             if (event == WEBKIT_LOAD_FINISHED) ++*static_cast<int*>(count);
                                           }), &loaded);
  for (const bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "saved" : "cancelled");
    const fs::path target = dir / (accept ? "saved.txt" : "cancelled.txt");
    // A download the page did not follow a click to: the tab asks once per
    // page in its panel, and the save dialog opens from the user's answer.
    // Each round starts on a page of its own.
    const int before = loaded;
    webkit_web_view_reload(fixture.view(0));
    ASSERT_TRUE(WaitFor([&] { return loaded > before; }));
    webkit_web_view_load_uri(fixture.view(0), download.c_str());
    gtk::PagePanel& panel = fixture.controls().browser(0).page_requests().panel();
    ASSERT_TRUE(WaitFor([&] { return panel.shown(); }));
    EXPECT_EQ(FindToplevel(GTK_TYPE_FILE_CHOOSER_DIALOG), nullptr);
    g_signal_emit_by_name(panel.accept_button().gobj(), "clicked");
    GtkWindow* chooser = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (chooser = FindToplevel(GTK_TYPE_FILE_CHOOSER_DIALOG)) != nullptr; }));
    ASSERT_TRUE(WaitFor([&] { return ChooserShowsItsFolder(GTK_WIDGET(chooser)); }));
    // Without a desktop portal the save dialog is GTK's own file chooser.
    // From GTK 4.10 on the program asks through GtkFileDialog, and the
    // chooser it shows is reached only through the chooser's interface,
    // which that release deprecates; a test has no other way to answer it.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (accept) {
      // As a user would: type the name and press Save. The dialog opens in
      // the download folder, which this test has made its scratch folder.
      gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), target.filename().c_str());
      // The folder loads in the background; Save counts once it has.
      ASSERT_TRUE(WaitFor([&] {
        GFile* chosen = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(chooser));
        gchar* path = chosen != nullptr ? g_file_get_path(chosen) : nullptr;
        const bool there = path != nullptr && target == path;
        g_free(path);
        if (chosen != nullptr) g_object_unref(chosen);
        return there;
      }));
    }
    gtk_dialog_response(GTK_DIALOG(chooser), accept ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
    G_GNUC_END_IGNORE_DEPRECATIONS
    const std::string expected = accept ? "Download complete: " + target.string() : "Download cancelled";
    ASSERT_TRUE(WaitFor([&] { return fixture.controls().StatusBar1().panel_text() == expected; }))
        << fixture.controls().StatusBar1().panel_text();
    EXPECT_EQ(fs::exists(target), accept);
    // The view stays on its page: nothing is opened or shown.
    EXPECT_EQ(fixture.uri(0), fixture.site().base_address() + "/");
  }
  g_signal_handler_disconnect(fixture.view(0), counting);
  EXPECT_GT(fs::file_size(dir / "saved.txt"), 0u);
  fs::remove(userDirs);
  g_reload_user_special_dirs_cache();
  fs::remove_all(dir);
}

TEST(Security, CredentialsAppearInNoLog) {
  WindowFixture fixture;
  ASSERT_TRUE(fixture.WaitForPage(0, "/"));
  const char* password = "s3cret-passphrase";
  SoupAuthDomain* domain = soup_auth_domain_basic_new("realm", "members", nullptr);
  soup_auth_domain_add_path(domain, "/private.htm");
  soup_auth_domain_basic_set_auth_callback(
      domain,
      [](SoupAuthDomain*, SoupServerMessage*, const char* user, const char* pass, gpointer data) -> gboolean {
        return g_strcmp0(user, "ann") == 0 && g_strcmp0(pass, static_cast<const char*>(data)) == 0;
      },
      const_cast<char*>(password), nullptr);
  soup_server_add_auth_domain(fixture.site().soup(), domain);
  AddPage(fixture.site(), "/private.htm", "<title>members only</title>");

  // The engine asks for credentials; here the test types them in.
  bool asked = false;
  const gulong handler = g_signal_connect(
      fixture.view(0), "authenticate", G_CALLBACK(+[](WebKitWebView*, WebKitAuthenticationRequest* request,
                                                       gpointer data) -> gboolean {
        *static_cast<bool*>(data) = true;
        WebKitCredential* credential =
            webkit_credential_new("ann", "s3cret-passphrase", WEBKIT_CREDENTIAL_PERSISTENCE_NONE);
        webkit_authentication_request_authenticate(request, credential);
        webkit_credential_free(credential);
        return TRUE;
      }),
      &asked);
  const std::string page = fixture.site().base_address() + "/private.htm";
  webkit_web_view_load_uri(fixture.view(0), page.c_str());
  ASSERT_TRUE(WaitFor([&] { return Title(fixture.view(0)) == "members only"; }));
  EXPECT_TRUE(asked);
  EXPECT_EQ(LoggedText().find(password), std::string::npos);
  EXPECT_EQ(fixture.controls().StatusBar1().panel_text().find(password), std::string::npos);
  g_signal_handler_disconnect(fixture.view(0), handler);
  g_object_unref(domain);
}

// Cookies are kept on disk for the next start, as a browser keeps them,
// in stores that only the user can enter.
TEST(Security, CookiesAreKeptForTheNextStartWhereOnlyTheUserCanReadThem) {
  WindowFixture fixture;
  ASSERT_TRUE(fixture.WaitForPage(0, "/"));
  soup_server_add_handler(
      fixture.site().soup(), "/login.htm",
      [](SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer) {
        soup_message_headers_append(soup_server_message_get_response_headers(msg), "Set-Cookie",
                                    "lumarest-kept-cookie=member42; Max-Age=86400; Path=/");
        soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
        soup_server_message_set_response(msg, "text/html", SOUP_MEMORY_STATIC, "<title>in</title>", 17);
      },
      nullptr, nullptr);
  const std::string page = fixture.site().base_address() + "/login.htm";
  webkit_web_view_load_uri(fixture.view(0), page.c_str());
  ASSERT_TRUE(WaitFor([&] { return Title(fixture.view(0)) == "in"; }));

  const fs::path data = fs::path(g_get_user_data_dir()) / "lumarest";
  const auto stored = [&] {
    for (const char* file : {"cookies.sqlite", "cookies.sqlite-wal"}) {
      std::ifstream in(data / file, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (bytes.find("lumarest-kept-cookie") != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(WaitFor(stored, 20s)) << "the cookie never reached " << data;
  for (const fs::path& folder : {data, fs::path(g_get_user_cache_dir()) / "lumarest"}) {
    const fs::perms others = fs::perms::group_all | fs::perms::others_all;
    EXPECT_EQ(fs::status(folder).permissions() & others, fs::perms::none) << folder;
  }
}

}  // namespace
}  // namespace lumarest::testing
