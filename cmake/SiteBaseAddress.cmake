# SiteBaseAddress: the web address of the site the program shows, compiled in.
# The program reads no command line, environment or file at run time, so the
# value is fixed when the build is configured:
#   cmake -DLUMAREST_SITE_BASE_ADDRESS=https://movies.example.org ..
# Configuring stops with a clear message when the value breaks the rule of
# SiteBaseAddressRule.cmake.
set(LUMAREST_DEMO_SITE_PORT 8469 CACHE STRING "Loopback port the demo site listens on")
set(LUMAREST_SITE_BASE_ADDRESS "http://127.0.0.1:${LUMAREST_DEMO_SITE_PORT}"
    CACHE STRING "Scheme and host (with optional port) of the site, without a trailing /")

include(${CMAKE_CURRENT_LIST_DIR}/SiteBaseAddressRule.cmake)
lumarest_site_base_address_problem("${LUMAREST_SITE_BASE_ADDRESS}" problem)
if(problem)
  message(FATAL_ERROR
    "LUMAREST_SITE_BASE_ADDRESS ${problem} (for example https://movies.example.org or "
    "http://127.0.0.1:8469): got \"${LUMAREST_SITE_BASE_ADDRESS}\"")
endif()
