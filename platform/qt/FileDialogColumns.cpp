#include "platform/qt/FileDialogColumns.h"

#include <QAbstractFileIconProvider>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <QLocale>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTime>
#include <QTreeView>
#include <algorithm>
#include <vector>

namespace kvadron::ui {

namespace {

// The columns of the dialog's file list, in the toolkit's order.
constexpr int NameColumn = 0;
constexpr int SizeColumn = 1;
constexpr int TypeColumn = 2;
constexpr int DateColumn = 3;
// Enough to see what a folder of saved games holds without reading a large folder through.
constexpr qsizetype MostEntriesLookedAt = 256;
// The characters of a name that a narrow screen still shows before it cuts the name short.
constexpr int NameCharactersKept = 20;
// The longest names the dialog opens wide enough for; a longer one is the player's to widen.
constexpr int NameCharactersShown = 48;

// Texts at least as wide as the widest that the list writes for any file: it writes sizes and
// short dates in the system locale.
QString widestSize() {
    return QLocale::system().formattedDataSize(Q_INT64_C(888888888888));
}

QString widestDate() {
    return QLocale::system().toString(QDateTime(QDate(2088, 12, 28), QTime(20, 58, 58)),
                                      QLocale::ShortFormat);
}

// The patterns of the chosen filter, "Описание (*.kvd *.txt)" giving *.kvd and *.txt.
QStringList patternsOf(const QString& filter) {
    static const QRegularExpression patterns(QStringLiteral(R"re(\(([^()]*)\)\s*$)re"));
    const QRegularExpressionMatch match = patterns.match(filter);
    const QString list = match.hasMatch() ? match.captured(1) : filter;
    return list.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The folders and the files of the chosen filter that the dialog opens on, as its list shows
// them, up to a bound.
std::vector<QFileInfo> shownEntries(const QFileDialog& dialog) {
    const QDir folder = dialog.directory();
    QFileInfoList entries =
        folder.entryInfoList(QDir::AllDirs | QDir::NoDotAndDotDot, QDir::NoSort);
    entries += folder.entryInfoList(patternsOf(dialog.selectedNameFilter()),
                                    QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    const auto count = std::min(entries.size(), MostEntriesLookedAt);
    return {entries.cbegin(), entries.cbegin() + count};
}

class ColumnTexts {
public:
    ColumnTexts(const QFileDialog& dialog, const QTreeView& list)
        : Dialog(dialog), List(list), Metrics(list.fontMetrics()), Entries(shownEntries(dialog)) {
        // The item's own margins and a little air.
        const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list);
        Padding = 2 * (margin + 1) + Metrics.horizontalAdvance(QLatin1Char('M'));
    }

    // The width a column needs for its heading and for its texts.
    int neededWidth(int column) const {
        int width = List.header()->sectionSizeHint(column);
        if (column == NameColumn) {
            width = std::max(width, namesWidth(NameCharactersShown));
        } else if (column == SizeColumn) {
            width = std::max(width, textWidth(widestSize()));
        } else if (column == DateColumn) {
            width = std::max(width, textWidth(widestDate()));
        }
        for (const QFileInfo& entry : Entries) {
            width = std::max(width, textWidth(textOf(entry, column)));
        }
        return width;
    }

    // How narrow the name column may become where the screen has no room for every column:
    // its heading and the names shown, or as many of their first characters as NameCharactersKept.
    int narrowestNameWidth() const {
        return std::max(List.header()->sectionSizeHint(NameColumn), namesWidth(NameCharactersKept));
    }

private:
    // The names shown with their icons, or as many of their first characters as `characters`.
    int namesWidth(int characters) const {
        const int icon = List.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &List);
        int names = 0;
        for (const QFileInfo& entry : Entries) {
            names = std::max(names, textWidth(entry.fileName()) + icon);
        }
        return std::min(names, textWidth(QString(characters, QLatin1Char('x'))) + icon);
    }

    int textWidth(const QString& text) const {
        return text.isEmpty() ? 0 : Metrics.horizontalAdvance(text) + Padding;
    }

    // The list's text for the entry, written as the list writes it: sizes and short dates in
    // the system locale, the type as the dialog's icon provider names it. Names are measured
    // apart, up to a length (namesWidth).
    QString textOf(const QFileInfo& entry, int column) const {
        switch (column) {
        case SizeColumn:
            return entry.isDir() ? QString() : QLocale::system().formattedDataSize(entry.size());
        case TypeColumn:
            return Dialog.iconProvider() != nullptr ? Dialog.iconProvider()->type(entry)
                                                    : QString();
        case DateColumn:
            return QLocale::system().toString(entry.lastModified(), QLocale::ShortFormat);
        default:
            return QString();
        }
    }

    const QFileDialog& Dialog;
    const QTreeView& List;
    QFontMetrics Metrics;
    std::vector<QFileInfo> Entries;
    int Padding = 0;
};

void layOut(QFileDialog& dialog) {
    if (dialog.layout() != nullptr) {
        dialog.layout()->activate();
    }
}

} // namespace

void fitDetailColumns(QFileDialog& dialog) {
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (list == nullptr) {
        return;
    }
    layOut(dialog);
    const ColumnTexts texts(dialog, *list);
    QHeaderView& header = *list->header();
    int last = header.count() - 1;
    while (last >= 0 && header.isSectionHidden(last)) {
        --last;
    }
    int columnsWidth = 0;
    for (int column = 0; column <= last; ++column) {
        if (header.isSectionHidden(column)) {
            continue;
        }
        if (column == last && header.stretchLastSection()) {
            // It takes whatever room is left, so it needs only its own.
            columnsWidth += texts.neededWidth(column);
            continue;
        }
        const int width = std::max(header.sectionSize(column), texts.neededWidth(column));
        header.resizeSection(column, width);
        columnsWidth += width;
    }
    // Room for a vertical scroll bar, which a long folder brings, without covering the date.
    columnsWidth += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    const QScreen* screen = dialog.screen();
    const int screenWidth = screen != nullptr ? screen->availableGeometry().width() : 0;
    // The dialog shares its width with the list of places beside the file list: growing it
    // once may leave some of the growth to that list, so it grows again by what is missing.
    for (int pass = 0; pass < 2; ++pass) {
        const int missing = columnsWidth - list->viewport()->width();
        int width = dialog.width() + std::max(0, missing);
        if (screenWidth > 0) {
            width = std::min(width, screenWidth);
        }
        if (width <= dialog.width()) {
            break;
        }
        dialog.resize(width, dialog.height());
        layOut(dialog);
    }
    // A screen too narrow for them all: the name column, which the dialog makes wide for long
    // names, gives up what the names shown do not need.
    const int missing = columnsWidth - list->viewport()->width();
    if (missing > 0 && NameColumn != last && !header.isSectionHidden(NameColumn)) {
        const int name = header.sectionSize(NameColumn);
        header.resizeSection(NameColumn,
                             std::min(name, std::max(texts.narrowestNameWidth(), name - missing)));
    }
}

} // namespace kvadron::ui
