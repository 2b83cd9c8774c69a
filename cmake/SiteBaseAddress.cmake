# SiteBaseAddress: the web address of the site the program shows, compiled in.
# The program reads no command line, environment or file at run time, so the
# value is fixed when the build is configured:
#   cmake -DLUMAREST_SITE_BASE_ADDRESS=https://movies.example.org ..
# It must be a scheme and a host, optionally with a port, and nothing else:
# the start pages append "/", "/om.htm" and "/tv.htm" to it unchanged.
set(LUMAREST_DEMO_SITE_PORT 8469 CACHE STRING "Loopback port the demo site listens on")
set(LUMAREST_SITE_BASE_ADDRESS "http://127.0.0.1:${LUMAREST_DEMO_SITE_PORT}"
    CACHE STRING "Scheme and host (with optional port) of the site, without a trailing /")

set(_host_label "[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?")
set(_host "(${_host_label}(\\.${_host_label})*|\\[[0-9A-Fa-f:.]+\\])")
set(_address_rule "^[A-Za-z][A-Za-z0-9+.-]*://${_host}(:[0-9]+)?$")
if(LUMAREST_SITE_BASE_ADDRESS MATCHES "/$")
  message(FATAL_ERROR
    "LUMAREST_SITE_BASE_ADDRESS must not end in \"/\": got \"${LUMAREST_SITE_BASE_ADDRESS}\". "
    "Give scheme and host only, for example http://127.0.0.1:8469")
endif()
if(NOT LUMAREST_SITE_BASE_ADDRESS MATCHES "${_address_rule}")
  message(FATAL_ERROR
    "LUMAREST_SITE_BASE_ADDRESS must be a scheme and a host with an optional port "
    "(for example https://movies.example.org or http://127.0.0.1:8469): "
    "got \"${LUMAREST_SITE_BASE_ADDRESS}\"")
endif()
