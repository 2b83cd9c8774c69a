// lumarest-demo-site: serves the bundled demo movie site on 127.0.0.1 until it
// is interrupted, so the program can be tried without a real site. This file
// owns the command line, the announcement once listening and the clean stop
// on SIGINT or SIGTERM.
#include <glib-unix.h>
#include <glib.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "site_server.h"

#ifndef LUMAREST_DEMO_SITE_PORT
#error "LUMAREST_DEMO_SITE_PORT must be defined by the build"
#endif

namespace {

constexpr std::string_view kProgram = "lumarest-demo-site";

void print_usage(std::ostream& out) {
  out << "Usage: " << kProgram << " [--port N]\n"
      << "Serves the demo movie site on 127.0.0.1.\n"
      << "  --port N  port to listen on, 0 for any free one (default "
      << LUMAREST_DEMO_SITE_PORT << ")\n";
}

// Reads a port number, refusing anything that is not wholly a number from 0
// to 65535, so a typing slip is reported rather than silently becoming port 0.
std::optional<std::uint16_t> parse_port(std::string_view text) {
  unsigned value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value > 65535) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

gboolean quit_loop(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint16_t port = LUMAREST_DEMO_SITE_PORT;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::optional<std::string_view> value;
    if (arg == "--help" || arg == "-h") {
      print_usage(std::cout);
      return 0;
    } else if (arg == "--port") {
      if (i + 1 == argc) {
        std::cerr << kProgram << ": --port needs a number\n";
        return 2;
      }
      value = argv[++i];
    } else if (arg.starts_with("--port=")) {
      value = arg.substr(std::strlen("--port="));
    } else {
      std::cerr << kProgram << ": unexpected argument \"" << arg << "\"\n";
      print_usage(std::cerr);
      return 2;
    }
    const std::optional<std::uint16_t> parsed = parse_port(*value);
    if (!parsed) {
      std::cerr << kProgram << ": not a port number: \"" << *value << "\"\n";
      return 2;
    }
    port = *parsed;
  }

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  // The handlers go in before the announcement, so that a stop request sent
  // as soon as the address is printed is never lost or fatal.
  const guint on_interrupt = g_unix_signal_add(SIGINT, quit_loop, loop);
  const guint on_terminate = g_unix_signal_add(SIGTERM, quit_loop, loop);
  int status = 0;
  try {
    lumarest::site::SiteServer server(port);
    std::cout << "Serving the demo site at " << server.base_address() << "/" << std::endl;
    g_main_loop_run(loop);
  } catch (const std::runtime_error& error) {
    std::cerr << kProgram << ": " << error.what() << "\n";
    status = 1;
  }
  g_source_remove(on_interrupt);
  g_source_remove(on_terminate);
  g_main_loop_unref(loop);
  return status;
}
