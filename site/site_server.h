// SiteServer: the loopback web server for the bundled demo movie site. It owns
// the listening socket on 127.0.0.1, maps request paths onto the pages compiled
// into the program and keeps the list of paths asked for, so that a test can
// tell which pages a browser fetched. It does its work on the thread-default
// GLib main context of the thread that created it and starts no threads, so a
// GTK test can drive browser and server from the same main loop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Declared here rather than included so that users of the server do not need
// the libsoup headers; the typedef is the same one libsoup itself makes.
typedef struct _SoupServer SoupServer;

namespace lumarest::site {

class SiteServer {
 public:
  // Starts serving the bundled site on 127.0.0.1 only; port 0 asks the system
  // for a free port. Throws std::runtime_error with the system's reason when
  // the address cannot be listened on, for example when the port is taken.
  explicit SiteServer(std::uint16_t port = 0);
  ~SiteServer();

  SiteServer(const SiteServer&) = delete;
  SiteServer& operator=(const SiteServer&) = delete;

  // The port actually listened on, which is the chosen one when 0 was given.
  std::uint16_t port() const;

  // "http://127.0.0.1:PORT" with no trailing slash, ready to have "/om.htm"
  // and the like appended.
  std::string base_address() const;

  // The path of every request received, in order of arrival and without the
  // query, as libsoup resolved it: dot segments removed, escaped letters,
  // digits and "-._~" decoded, other escapes kept. Requests answered by
  // handlers that a test added through soup() are listed too; a request whose
  // target cannot be parsed at all is refused by libsoup with 400 and has no
  // path to list.
  std::vector<std::string> requested_paths() const;
  void clear_requests();

  // The underlying server, so that a test can add handlers of its own (for a
  // slow page, say). A handler for a more specific path takes precedence over
  // the site; the server stays owned by this object.
  SoupServer* soup() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace lumarest::site
