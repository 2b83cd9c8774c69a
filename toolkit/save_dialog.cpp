// The save dialog of either GTK release; see save_dialog.h.
#include "lumarest/gtk/save_dialog.h"

#include <memory>
#include <string>

#include <glib/gi18n.h>

#include "lumarest/browse/shown_text.h"
#include "lumarest/gtk/glib_handles.h"

namespace lumarest::gtk {
namespace {

using Done = std::function<void(const std::string&)>;

// The path of file, or an empty string; takes the reference to file.
std::string TakePath(GFile* given) {
  const auto file = GRef<GFile>::adopt(given);
  if (!file) return {};
  return GChars(g_file_get_path(file.get())).str();
}

#if GTK_CHECK_VERSION(4, 10, 0)

void OnSaveFinished(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<Done> done(static_cast<Done*>(data));
  // A cancelled dialog reports an error; either way there is no file.
  GErrorHandle error;
  GFile* file = gtk_file_dialog_save_finish(GTK_FILE_DIALOG(source), result, error.out());
  (*done)(TakePath(file));
}

void Ask(GtkWindow* parent, GFile* folder, const char* suggested, Done done) {
  // The question ends with the window it was asked over: nobody can answer
  // it for a window that has gone.
  // The running operation holds the cancellable and the dialog until it
  // has finished.
  const auto cancellable = GRef<GCancellable>::adopt(g_cancellable_new());
  if (parent != nullptr) {
    g_signal_connect_object(parent, "destroy", G_CALLBACK(g_cancellable_cancel), cancellable.get(), G_CONNECT_SWAPPED);
  }
  const auto dialog = GRef<GtkFileDialog>::adopt(gtk_file_dialog_new());
  gtk_file_dialog_set_title(dialog.get(), _("Save File"));
  gtk_file_dialog_set_modal(dialog.get(), TRUE);
  if (folder != nullptr) gtk_file_dialog_set_initial_folder(dialog.get(), folder);
  if (suggested != nullptr) gtk_file_dialog_set_initial_name(dialog.get(), suggested);
  gtk_file_dialog_save(dialog.get(), parent, cancellable.get(), OnSaveFinished, new Done(std::move(done)));
}

#else

constexpr const char* kDoneKey = "lumarest-save-done";

// The answer the chooser still owes, taken by whichever comes first: the
// user's response, or the chooser's end with the window it was asked over.
std::unique_ptr<Done> TakeDone(gpointer chooser) {
  return std::unique_ptr<Done>(static_cast<Done*>(g_object_steal_data(G_OBJECT(chooser), kDoneKey)));
}

void OnChooserResponse(GtkDialog* dialog, int response, gpointer) {
  const std::unique_ptr<Done> done = TakeDone(dialog);
  GFile* file = response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog)) : nullptr;
  gtk_window_destroy(GTK_WINDOW(dialog));
  std::string path = TakePath(file);
  if (done) (*done)(path);
}

void OnChooserDestroyed(GtkWidget* chooser, gpointer) {
  if (const std::unique_ptr<Done> done = TakeDone(chooser)) (*done)({});
}

// GTK's own dialog, not a gtkmm wrapper: gtkmm 4.8's derived file chooser
// type fails GTK's template check when it is disposed.
void Ask(GtkWindow* parent, GFile* folder, const char* suggested, Done done) {
  GtkWidget* chooser = gtk_file_chooser_dialog_new(_("Save File"), parent, GTK_FILE_CHOOSER_ACTION_SAVE, _("_Cancel"),
                                                   GTK_RESPONSE_CANCEL, _("_Save"), GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_modal(GTK_WINDOW(chooser), TRUE);
  // Nobody can answer for a window that has gone.
  gtk_window_set_destroy_with_parent(GTK_WINDOW(chooser), TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  if (folder != nullptr) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder, nullptr);
  if (suggested != nullptr) gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), suggested);
  g_object_set_data(G_OBJECT(chooser), kDoneKey, new Done(std::move(done)));
  g_signal_connect(chooser, "response", G_CALLBACK(OnChooserResponse), nullptr);
  g_signal_connect(chooser, "destroy", G_CALLBACK(OnChooserDestroyed), nullptr);
  gtk_window_present(GTK_WINDOW(chooser));
}

#endif

}  // namespace

void AskWhereToSave(GtkWindow* parent, GFile* folder, const char* suggested,
                    std::function<void(const std::string&)> done) {
  // The page names the file: no longer than a file system takes a name.
  const std::string name = suggested != nullptr ? browse::ShownText(suggested, browse::kFileNameBytes) : "";
  Ask(parent, folder, suggested != nullptr ? name.c_str() : nullptr, std::move(done));
}

}  // namespace lumarest::gtk
