#include "platform/qt/QtDialogs.h"

#include "platform/qt/CheckedFileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <algorithm>

namespace kvadron::ui {

namespace {

QString title() {
    return QCoreApplication::applicationName();
}

QFileDialog::Options qtOptions() {
    // The toolkit's own dialog looks and behaves the same on every desktop. It has no read-only
    // check box and never changes the working directory, so ofHideReadOnly and ofNoChangeDir
    // need nothing more. Its own question before replacing a file is left out: it would ask
    // about the chosen name, where the game may write another (CheckedFileDialog asks).
    return QFileDialog::Options(QFileDialog::DontUseNativeDialog) |
           QFileDialog::DontConfirmOverwrite;
}

std::optional<std::string> runFileDialog(QFileDialog::AcceptMode mode,
                                         const FileDialogSettings& settings) {
    CheckedFileDialog dialog(QApplication::activeWindow(), settings);
    dialog.setOptions(qtOptions());
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilters(toQtNameFilters(settings.Filter).split(QStringLiteral(";;")));
    dialog.setSizeGripEnabled((settings.Options & ofEnableSizing) != 0);
    if (!settings.InitialDir.empty()) {
        dialog.setDirectory(QString::fromStdString(settings.InitialDir));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst().toStdString();
}

} // namespace

QString toQtNameFilters(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

void QtDialogs::showMessage(const std::string& text) {
    QMessageBox::information(QApplication::activeWindow(), title(), QString::fromStdString(text));
}

void QtDialogs::showInformation(const std::string& caption, const std::string& text) {
    QMessageBox::information(QApplication::activeWindow(), QString::fromStdString(caption),
                             QString::fromStdString(text));
}

void QtDialogs::showError(const std::string& text) {
    QMessageBox::critical(QApplication::activeWindow(), title(), QString::fromStdString(text));
}

std::string QtDialogs::inputBox(const std::string& caption, const std::string& prompt,
                                const std::string& defaultText, std::size_t maxLength) {
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(QString::fromStdString(caption));
    box.setLabelText(QString::fromStdString(prompt));
    box.setInputMode(QInputDialog::TextInput);
    box.setTextValue(QString::fromStdString(defaultText));
    // The box has no limit of its own; its line edit, made by the text mode, has.
    if (auto* edit = box.findChild<QLineEdit*>()) {
        edit->setMaxLength(static_cast<int>(std::min<std::size_t>(maxLength, 32767)));
    }
    return box.exec() == QDialog::Accepted ? box.textValue().toStdString() : defaultText;
}

std::optional<std::string> QtDialogs::openFileName(const FileDialogSettings& settings) {
    return runFileDialog(QFileDialog::AcceptOpen, settings);
}

std::optional<std::string> QtDialogs::saveFileName(const FileDialogSettings& settings) {
    return runFileDialog(QFileDialog::AcceptSave, settings);
}

} // namespace kvadron::ui
