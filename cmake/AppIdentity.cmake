# The program's identity on the desktop, written down once.
#
# LUMAREST_APP_ID is the reverse-DNS application ID: GTK's application ID,
# the window's icon name, the base of the names of the desktop file, the
# AppStream metainfo and the installed icons. LUMAREST_PROGRAM_NAME is the
# installed program's file name. The C++ side reads both from the generated
# header lumarest/app_identity.h (target lumarest_identity); the data files
# get them through configure_file.
set(LUMAREST_APP_ID "org.lumarest.Lumarest")
set(LUMAREST_PROGRAM_NAME "lumarest")

# GtkApplication's resource base path: the ID with its dots turned into "/".
# The program's bundle lives under it, so GTK finds the bundled icons there.
string(REPLACE "." "/" LUMAREST_RESOURCE_BASE_PATH "/${LUMAREST_APP_ID}")

# On X11, GTK 4 sets both parts of the window's WM_CLASS to the program name
# (the main program sets it, as no argv reaches GTK); the desktop file's
# StartupWMClass must say the same for a desktop to match the window to it.
set(LUMAREST_WM_CLASS "${LUMAREST_PROGRAM_NAME}")

configure_file(${CMAKE_CURRENT_LIST_DIR}/app_identity.h.in
               ${PROJECT_BINARY_DIR}/generated/identity/lumarest/app_identity.h @ONLY)
add_library(lumarest_identity INTERFACE)
target_include_directories(lumarest_identity INTERFACE ${PROJECT_BINARY_DIR}/generated/identity)
