#include "platform/qt/CheckedFileDialog.h"

#include "platform/qt/FileDialogColumns.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>

namespace kvadron::ui {

namespace {

QString title() {
    return QCoreApplication::applicationName();
}

// Asks whether to replace the file; "no" is the answer that keeps it, and Esc gives it.
bool replaceConfirmed(QWidget* parent, const QFileInfo& file) {
    QMessageBox box(QMessageBox::Question, title(), replaceQuestion(file.fileName()),
                    QMessageBox::NoButton, parent);
    const QPushButton* yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

} // namespace

QString replaceQuestion(const QString& fileName) {
    return QStringLiteral("Файл «%1» уже существует. Заменить его?").arg(fileName);
}

CheckedFileDialog::CheckedFileDialog(QWidget* parent, const FileDialogSettings& settings)
    : QFileDialog(parent), Settings(settings) {}

void CheckedFileDialog::accept() {
    const QStringList chosen = selectedFiles();
    // A folder is opened by the dialog itself, and an empty choice is its own to refuse.
    if (chosen.isEmpty() || QFileInfo(chosen.constFirst()).isDir() ||
        mayClose(chosen.constFirst())) {
        QFileDialog::accept();
    }
}

void CheckedFileDialog::showEvent(QShowEvent* event) {
    // Before the first frame: the dialog does not change its size in the player's eyes.
    if (!event->spontaneous()) {
        fitDetailColumns(*this);
    }
    QFileDialog::showEvent(event);
}

bool CheckedFileDialog::mayClose(const QString& chosen) {
    const QFileInfo written(Settings.WrittenName
                                ? QString::fromStdString(Settings.WrittenName(chosen.toStdString()))
                                : chosen);
    if ((Settings.Options & ofNoReadOnlyReturn) != 0 && written.exists() && !written.isWritable()) {
        QMessageBox::warning(
            this, title(),
            QStringLiteral("%1\nФайл доступен только для чтения.").arg(written.filePath()));
        return false;
    }
    if (acceptMode() == AcceptSave && written.exists() && !written.isDir()) {
        return replaceConfirmed(this, written);
    }
    return true;
}

} // namespace kvadron::ui
