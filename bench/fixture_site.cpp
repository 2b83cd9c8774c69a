// lumarest-bench-site: the fixture site the start-up benchmark loads.
//
// It serves the three start pages ("/", "/om.htm", "/tv.htm") as pages of
// about 40 KB with ten pictures each, on 127.0.0.1 only. Every page and
// picture is made in code from fixed seeds, so each run of the benchmark
// loads exactly the same bytes, and every answer carries
// "Cache-Control: no-store" so that no run is served from the engine's cache.
//
// Each page asks for "/beacon?page=<path>" from its load event, which fires
// once the page and all its pictures are in. The server writes one line to
// standard output for every request and every beacon, stamped with
// CLOCK_MONOTONIC in milliseconds (the clock Python's time.monotonic() reads
// on Linux, so the driver can compare them with its own times):
//
//   listening 127.0.0.1:<port>
//   request <path> <t_ms>
//   beacon <page path> <t_ms>
//
// The server stops by itself: on SIGINT or SIGTERM, when its standard input
// reaches its end (with --exit-on-stdin-eof, so that it never outlives the
// driver), and in any case after --max-seconds.
#include <libsoup/soup.h>

#include <glib-unix.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kDefaultPort = 8479;
constexpr int kDefaultMaxSeconds = 1800;
constexpr int kPicturesPerPage = 10;
constexpr int kPictureWidth = 64;
constexpr int kPictureHeight = 96;
constexpr std::size_t kPageBytes = 40 * 1024;

struct StartPage {
  const char* path;
  const char* slug;
  const char* heading;
};

constexpr std::array<StartPage, 3> kStartPages{{
    {"/", "home", "New Movies"},
    {"/om.htm", "om", "Older Movies"},
    {"/tv.htm", "tv", "TV Shows"},
}};

// steady_clock is CLOCK_MONOTONIC on Linux, the clock the driver reads.
double MonotonicMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A small fixed-seed generator: the content must be the same on every run
// and every machine, which std::rand does not promise.
class Xorshift {
 public:
  explicit Xorshift(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9e3779b9u) {}
  std::uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  std::uint32_t below(std::uint32_t n) { return next() % n; }

 private:
  std::uint32_t state_;
};

std::uint32_t SeedOf(std::string_view text) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

// PNG writing, by hand: the fixture needs no image library, and the
// pictures are stored without compression so that each one has a known,
// fixed size (about 18 KB) that the engine has to fetch and decode.
void PutU32(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>((v >> 24) & 0xff));
  out.push_back(static_cast<char>((v >> 16) & 0xff));
  out.push_back(static_cast<char>((v >> 8) & 0xff));
  out.push_back(static_cast<char>(v & 0xff));
}

std::uint32_t Crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xffffffffu;
  for (const char ch : bytes) crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xff] ^ (crc >> 8);
  return crc ^ 0xffffffffu;
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  std::string body = type;
  body += data;
  out += body;
  PutU32(out, Crc32(body));
}

std::string StoredZlib(const std::string& raw) {
  std::string out = {'\x78', '\x01'};
  std::size_t offset = 0;
  do {
    const std::size_t length = std::min<std::size_t>(raw.size() - offset, 65535);
    const bool last = offset + length == raw.size();
    out.push_back(last ? '\x01' : '\x00');
    out.push_back(static_cast<char>(length & 0xff));
    out.push_back(static_cast<char>((length >> 8) & 0xff));
    out.push_back(static_cast<char>(~length & 0xff));
    out.push_back(static_cast<char>((~length >> 8) & 0xff));
    out.append(raw, offset, length);
    offset += length;
  } while (offset < raw.size());
  std::uint32_t a = 1, b = 0;  // Adler-32
  for (const char ch : raw) {
    a = (a + static_cast<unsigned char>(ch)) % 65521;
    b = (b + a) % 65521;
  }
  PutU32(out, (b << 16) | a);
  return out;
}

// A poster-like picture: a vertical colour ramp with a few blocks on it,
// all chosen by the seed.
std::string MakePicture(std::uint32_t seed) {
  Xorshift random(seed);
  const int baseR = static_cast<int>(random.below(200)), baseG = static_cast<int>(random.below(200)),
            baseB = static_cast<int>(random.below(200));
  struct Block {
    int x0, y0, x1, y1;
    std::uint8_t r, g, b;
  };
  std::vector<Block> blocks;
  for (int i = 0; i < 6; ++i) {
    const int x0 = static_cast<int>(random.below(kPictureWidth)), y0 = static_cast<int>(random.below(kPictureHeight));
    blocks.push_back({x0, y0, x0 + 6 + static_cast<int>(random.below(30)), y0 + 6 + static_cast<int>(random.below(40)),
                      static_cast<std::uint8_t>(random.below(256)), static_cast<std::uint8_t>(random.below(256)),
                      static_cast<std::uint8_t>(random.below(256))});
  }
  std::string raw;
  raw.reserve(static_cast<std::size_t>(kPictureHeight) * (1 + 3 * kPictureWidth));
  for (int y = 0; y < kPictureHeight; ++y) {
    raw.push_back('\0');  // filter type None
    for (int x = 0; x < kPictureWidth; ++x) {
      int r = baseR + y / 2, g = baseG + y / 3, b = baseB + x / 2;
      for (const Block& block : blocks) {
        if (x >= block.x0 && x < block.x1 && y >= block.y0 && y < block.y1) {
          r = block.r;
          g = block.g;
          b = block.b;
        }
      }
      raw.push_back(static_cast<char>(std::min(r, 255)));
      raw.push_back(static_cast<char>(std::min(g, 255)));
      raw.push_back(static_cast<char>(std::min(b, 255)));
    }
  }
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  PutU32(header, kPictureWidth);
  PutU32(header, kPictureHeight);
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", StoredZlib(raw));
  PutChunk(png, "IEND", "");
  return png;
}

constexpr std::array<const char*, 48> kWords{
    "night", "harbour", "winter", "letter", "captain", "garden", "silver", "river",  "quiet",   "stranger",
    "summer", "house",  "broken", "promise", "north",  "city",   "old",    "friend", "long",    "road",
    "storm",  "dance",  "last",   "train",   "secret", "island", "mirror", "golden", "shadow",  "morning",
    "heart",  "street", "wild",   "blue",    "family", "return", "empty",  "field",  "distant", "fire",
    "small",  "world",  "bright", "station", "hidden", "voice",  "paper",  "window"};

std::string Sentence(Xorshift& random) {
  std::string s;
  const int words = 8 + static_cast<int>(random.below(10));
  for (int i = 0; i < words; ++i) {
    std::string word = kWords[random.below(kWords.size())];
    if (i == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
    if (i > 0) s += ' ';
    s += word;
  }
  return s + ". ";
}

std::string MakePage(const StartPage& page) {
  Xorshift random(SeedOf(page.slug));
  std::string head =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<title>" + std::string(page.heading) + " - bench site</title>"
      "<style>body{font-family:sans-serif;margin:0;background:#f4f1ea;color:#222}"
      "header{background:#402b1a;color:#fff;padding:8px 16px}nav a{color:#fc6;margin-right:12px}"
      "article{display:flex;gap:12px;margin:12px 16px;padding:8px;background:#fff;border-radius:4px}"
      "article img{flex:none}article h2{margin:0 0 4px;font-size:18px}"
      "article p{margin:0;font-size:13px;line-height:1.4}</style></head><body>"
      "<header><h1>" + std::string(page.heading) + "</h1><nav>";
  for (const StartPage& other : kStartPages) {
    head += "<a href=\"" + std::string(other.path) + "\">" + other.heading + "</a>";
  }
  head += "</nav></header><main>\n";

  // The beacon goes out from the load event, that is once the page and all
  // its pictures are in. The path is written into the page rather than read
  // from location, so that a redirect could not make one page report as
  // another.
  const std::string tail = std::string("</main><script>addEventListener('load',()=>{fetch('/beacon?page=") +
                           page.path + "',{cache:'no-store'});});</script></body></html>\n";

  // Ten articles share the room left for text evenly.
  std::vector<std::string> articles;
  std::size_t used = head.size() + tail.size();
  for (int i = 0; i < kPicturesPerPage; ++i) {
    std::string article = "<article><img src=\"/img/" + std::string(page.slug) + "-" + std::to_string(i) +
                          ".png\" width=\"128\" height=\"192\" alt=\"\"><div><h2>" + Sentence(random) + "</h2><p>";
    articles.push_back(article);
    used += article.size() + std::strlen("</p></div></article>\n");
  }
  const std::size_t perArticle = used < kPageBytes ? (kPageBytes - used) / kPicturesPerPage : 0;
  std::string html = head;
  for (std::string& article : articles) {
    std::string text;
    while (text.size() < perArticle) text += Sentence(random);
    text.resize(perArticle);
    html += article + text + "</p></div></article>\n";
  }
  return html + tail;
}

struct Site {
  std::map<std::string, std::string> pages;     // path -> HTML
  std::map<std::string, std::string> pictures;  // path -> PNG
};

void Answer(SoupServerMessage* message, guint status, const char* type, const std::string* body) {
  soup_message_headers_replace(soup_server_message_get_response_headers(message), "Cache-Control", "no-store");
  soup_server_message_set_status(message, status, nullptr);
  if (body != nullptr) {
    // The site's strings live as long as the server, so they need no copy.
    soup_server_message_set_response(message, type, SOUP_MEMORY_STATIC, body->data(), body->size());
  } else {
    soup_server_message_set_response(message, "text/plain", SOUP_MEMORY_STATIC, "", 0);
  }
}

void Handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable* query, gpointer data) {
  const double now = MonotonicMs();
  const Site& site = *static_cast<const Site*>(data);
  std::printf("request %s %.3f\n", path, now);
  const char* method = soup_server_message_get_method(message);
  if (std::strcmp(method, "GET") != 0 && std::strcmp(method, "HEAD") != 0) {
    Answer(message, SOUP_STATUS_METHOD_NOT_ALLOWED, nullptr, nullptr);
  } else if (std::strcmp(path, "/beacon") == 0) {
    const char* page = query != nullptr ? static_cast<const char*>(g_hash_table_lookup(query, "page")) : nullptr;
    std::printf("beacon %s %.3f\n", page != nullptr && *page != '\0' ? page : "?", now);
    Answer(message, SOUP_STATUS_NO_CONTENT, nullptr, nullptr);
  } else if (const auto page = site.pages.find(path); page != site.pages.end()) {
    Answer(message, SOUP_STATUS_OK, "text/html; charset=utf-8", &page->second);
  } else if (const auto picture = site.pictures.find(path); picture != site.pictures.end()) {
    Answer(message, SOUP_STATUS_OK, "image/png", &picture->second);
  } else {
    Answer(message, SOUP_STATUS_NOT_FOUND, nullptr, nullptr);
  }
  std::fflush(stdout);
}

gboolean Quit(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_REMOVE;
}

gboolean OnStdin(gint fd, GIOCondition, gpointer loop) {
  char buffer[256];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) return G_SOURCE_CONTINUE;
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_REMOVE;
}

[[noreturn]] void Usage(int status) {
  std::fprintf(status == 0 ? stdout : stderr,
               "usage: lumarest-bench-site [--port N] [--max-seconds S] [--exit-on-stdin-eof] [--print-sizes]\n"
               "Serves the benchmark's fixture site on 127.0.0.1:N (default %d).\n",
               kDefaultPort);
  std::exit(status);
}

}  // namespace

int main(int argc, char** argv) {
  int port = kDefaultPort;
  int maxSeconds = kDefaultMaxSeconds;
  bool exitOnStdinEof = false;
  bool printSizes = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      port = std::atoi(argv[++i]);
    } else if (arg == "--max-seconds" && i + 1 < argc) {
      maxSeconds = std::atoi(argv[++i]);
    } else if (arg == "--exit-on-stdin-eof") {
      exitOnStdinEof = true;
    } else if (arg == "--print-sizes") {
      printSizes = true;
    } else if (arg == "--help") {
      Usage(0);
    } else {
      Usage(2);
    }
  }
  if (port <= 0 || port > 65535 || maxSeconds <= 0) Usage(2);

  Site site;
  for (const StartPage& page : kStartPages) {
    site.pages[page.path] = MakePage(page);
    for (int i = 0; i < kPicturesPerPage; ++i) {
      const std::string name = "/img/" + std::string(page.slug) + "-" + std::to_string(i) + ".png";
      site.pictures[name] = MakePicture(SeedOf(name));
    }
  }
  if (printSizes) {
    for (const auto& [path, html] : site.pages) std::printf("page %s %zu bytes\n", path.c_str(), html.size());
    for (const auto& [path, png] : site.pictures) std::printf("picture %s %zu bytes\n", path.c_str(), png.size());
    return 0;
  }

  SoupServer* server = soup_server_new("server-header", "lumarest-bench-site", nullptr);
  soup_server_add_handler(server, nullptr, Handle, &site, nullptr);
  GSocketAddress* address = g_inet_socket_address_new_from_string("127.0.0.1", static_cast<guint>(port));
  GError* error = nullptr;
  if (!soup_server_listen(server, address, static_cast<SoupServerListenOptions>(0), &error)) {
    std::fprintf(stderr,
                 "lumarest-bench-site: cannot listen on 127.0.0.1:%d: %s\n"
                 "Another program is using the port; stop it, or build and run the benchmark for another port.\n",
                 port, error->message);
    g_error_free(error);
    return 3;
  }
  g_object_unref(address);
  std::printf("listening 127.0.0.1:%d\n", port);
  std::fflush(stdout);

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_unix_signal_add(SIGINT, Quit, loop);
  g_unix_signal_add(SIGTERM, Quit, loop);
  g_timeout_add_seconds(static_cast<guint>(maxSeconds), Quit, loop);
  if (exitOnStdinEof) g_unix_fd_add(0, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnStdin, loop);
  g_main_loop_run(loop);

  soup_server_disconnect(server);
  g_object_unref(server);
  g_main_loop_unref(loop);
  return 0;
}
