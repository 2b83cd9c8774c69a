# The rule for a site's base address: a scheme and a host, optionally with a
# port, and nothing else; in particular no trailing "/", since the start
# pages append "/", "/om.htm" and "/tv.htm" to it unchanged.
# Sets out_var to the empty string when value is fine, or to the reason.
function(lumarest_site_base_address_problem value out_var)
  set(label "[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?")
  set(host "(${label}(\\.${label})*|\\[[0-9A-Fa-f:.]+\\])")
  set(rule "^[A-Za-z][A-Za-z0-9+.-]*://${host}(:[0-9]+)?$")
  if(value MATCHES "/$")
    set(${out_var} "must not end in \"/\"" PARENT_SCOPE)
  elseif(NOT value MATCHES "${rule}")
    set(${out_var} "must be a scheme and a host with an optional port" PARENT_SCOPE)
  else()
    set(${out_var} "" PARENT_SCOPE)
  endif()
endfunction()
