# Checks the base-address rule against a table of values (cmake -P).
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/SiteBaseAddressRule.cmake)
set(good
  "http://127.0.0.1:8469" "https://movies.example.org" "http://localhost"
  "https://a-b.example:443" "http://[::1]:8080")
set(bad
  "http://127.0.0.1:8469/" "https://movies.example.org/films" "movies.example.org"
  "http://" "http://host:port" "://host" "http://bad_host" "https://movies.example.org?x=1" "")
set(failures 0)
foreach(value IN LISTS good)
  lumarest_site_base_address_problem("${value}" problem)
  if(problem)
    message(SEND_ERROR "refused a good address \"${value}\": ${problem}")
  endif()
endforeach()
foreach(value IN LISTS bad)
  lumarest_site_base_address_problem("${value}" problem)
  if(NOT problem)
    message(SEND_ERROR "took a bad address \"${value}\"")
  endif()
endforeach()
list(LENGTH good ngood)
list(LENGTH bad nbad)
message(STATUS "checked ${ngood} good and ${nbad} bad addresses")
