// The program's translations; see translations.h.
#include "lumarest/gtk/translations.h"

#include <clocale>
#include <filesystem>
#include <system_error>

#include <glib/gi18n.h>

namespace lumarest::gtk {

std::string LocaleFolder() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    const fs::path beside = program.parent_path().parent_path() / "share" / "locale";
    if (fs::is_directory(beside, error)) return beside.string();
  }
  return LUMAREST_LOCALEDIR;
}

void UseTranslations(const std::string& folder) {
  // GTK takes the user's locale only when it starts, and the stores'
  // notices are written before that: without this they would stay English.
  std::setlocale(LC_ALL, "");
  bindtextdomain(kTextDomain, folder.c_str());
  bind_textdomain_codeset(kTextDomain, "UTF-8");
  textdomain(kTextDomain);
}

}  // namespace lumarest::gtk
