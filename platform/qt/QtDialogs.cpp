#include "platform/qt/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

namespace kvadron::ui {

namespace {

QString title() {
    return QCoreApplication::applicationName();
}

QFileDialog::Options qtOptions() {
    // The toolkit's own dialog looks and behaves the same on every desktop. It has no read-only
    // check box and never changes the working directory, so
    // ofHideReadOnly and ofNoChangeDir need nothing more; overwriting is never confirmed.
    return QFileDialog::Options(QFileDialog::DontUseNativeDialog) |
           QFileDialog::DontConfirmOverwrite;
}

std::optional<std::string> runFileDialog(QFileDialog::AcceptMode mode,
                                         const FileDialogSettings& settings) {
    for (;;) {
        QFileDialog dialog(QApplication::activeWindow());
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
        const QString chosen = dialog.selectedFiles().constFirst();
        const QFileInfo file(chosen);
        if ((settings.Options & ofNoReadOnlyReturn) != 0 && file.exists() && !file.isWritable()) {
            QMessageBox::warning(
                &dialog, title(),
                QStringLiteral("%1\nФайл доступен только для чтения.").arg(chosen));
            continue;
        }
        return chosen.toStdString();
    }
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
                                const std::string& defaultText) {
    bool accepted = false;
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), QString::fromStdString(caption),
                              QString::fromStdString(prompt), QLineEdit::Normal,
                              QString::fromStdString(defaultText), &accepted);
    return accepted ? text.toStdString() : defaultText;
}

std::optional<std::string> QtDialogs::openFileName(const FileDialogSettings& settings) {
    return runFileDialog(QFileDialog::AcceptOpen, settings);
}

std::optional<std::string> QtDialogs::saveFileName(const FileDialogSettings& settings) {
    return runFileDialog(QFileDialog::AcceptSave, settings);
}

} // namespace kvadron::ui
