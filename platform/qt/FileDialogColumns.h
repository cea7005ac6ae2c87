#pragma once

class QFileDialog;

namespace kvadron::ui {

// Makes the file list of the toolkit's own dialog wide enough that its columns (name, size,
// type, date) show whole: each at least as wide as its heading and as the texts it shows for
// the folder the dialog opens on, the size and the date also as wide as any file's; the dialog
// grows to hold them all, up to the width of its screen. For a dialog about to be shown.
void fitDetailColumns(QFileDialog& dialog);

} // namespace kvadron::ui
