// Asking the user where to save a file.
//
// GTK 4.10 replaced the file chooser dialog with GtkFileDialog, which goes
// through the desktop's portal where there is one; GTK 4.8 has only the
// chooser. AskWhereToSave takes whichever the toolkit it is built with has.
#pragma once

#include <functional>
#include <string>

#include <gtk/gtk.h>

namespace lumarest::gtk {

// Shows a modal save dialog over parent (may be null), opened in folder
// (may be null) with suggested as the file name (may be null), and calls
// done once, with the chosen path or with an empty string when the user
// cancels or the window over which it asks goes.
void AskWhereToSave(GtkWindow* parent, GFile* folder, const char* suggested,
                    std::function<void(const std::string&)> done);

}  // namespace lumarest::gtk
