// The program's translations: which catalogue of its texts it reads, and
// from where.
//
// The catalogues (lumarest.mo, made from po/) are installed under
// <prefix>/share/locale beside the program's <prefix>/bin; the build tree
// lays them out the same way (<build>/share/locale beside <build>/app), so
// a program run from the build tree finds the build's catalogues and an
// installed one finds its own, wherever it was installed.
#pragma once

#include <string>

namespace lumarest::gtk {

// The text domain of the program's own texts.
inline constexpr const char* kTextDomain = "lumarest";

// The folder of the catalogues for the program at the running executable's
// place, or the installed folder the build was configured with when there
// is none.
std::string LocaleFolder();

// Makes the program's texts come from the catalogues in folder, in UTF-8,
// in the language the environment chooses (LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG), and sets the locale from them as GTK would when it starts. Before
// any text is written.
void UseTranslations(const std::string& folder);

}  // namespace lumarest::gtk
