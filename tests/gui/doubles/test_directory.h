#pragma once

// Directory files for window tests: a new directory with records pasted into both tables and
// saved, as a user would have left it. Lines hold TAB-separated values in column order.

#include <QDir>
#include <QString>
#include <QStringList>
#include <bitset>
#include <filesystem>
#include <string>

#include "editing/paste.h"
#include "store/cp1251.h"
#include "store/directory_creation.h"
#include "store/loader.h"
#include "store/optimiser.h"
#include "store/saving.h"

namespace qd::test {

struct TestDirectory {
    std::string caption = "Справочник";
    std::string description = "Описание";
    int digits = 6;
    std::bitset<kResidentialFieldCount> residentialFields{0x7F};  // a line holds these in order
    QStringList residential;  // "номер\tФИО\tулица\tдом\tкорп.\tкв.\tрайон"
    QStringList organisation;  // "номер\tорганизация\tподразделение\tулица\t..."
};

// Three residents and one organisation, enough for the editing commands.
inline TestDirectory smallTown() {
    TestDirectory d;
    d.residential = {"111111\tИванов Иван\tЛенина\t12\t\t5\tЦентр",
                     "222222\tПетрова Анна\tСадовая\t5\t\t1\tЗаречье",
                     "333333\tСидоров Пётр\tМира\t7\t\t2\tЦентр"};
    d.organisation = {"555555\tАптека\tСправочная\tЛенина\t3\t\t\tЦентр"};
    return d;
}

// The small town with enough changes (organisations added) that optimising it is offered.
inline TestDirectory optimisableSmallTown() {
    TestDirectory d = smallTown();
    for (std::size_t i = 0; i < kOptimiseThreshold; ++i) {
        d.organisation << QStringLiteral("%1\tФирма %1").arg(600000 + i);
    }
    return d;
}

inline std::string pasteText(const QStringList& lines) {
    std::string text;
    for (const QString& line : lines) {
        text += utf8ToCp1251(line.toStdString()) + "\r";
    }
    return text;
}

// Writes `name`.qd into `folder`; false when any step fails.
inline bool writeTestDirectory(const QDir& folder, const QString& name, const TestDirectory& d) {
    const std::filesystem::path file = folder.filePath(name + ".qd").toStdString();
    NewDirectoryParams params;
    params.caption = utf8ToCp1251(d.caption);
    params.description = utf8ToCp1251(d.description);
    params.digitsText = std::to_string(d.digits);
    params.residentialFields = d.residentialFields;
    if (!createDirectoryFile(file, params)) {
        return false;
    }
    LoadResult loaded = loadDirectory(file);
    if (!loaded.usable()) {
        return false;
    }
    Directory& directory = *loaded.directory;
    pasteRecords(directory.residential, pasteText(d.residential), LineEnds::CarriageReturn);
    pasteRecords(directory.organisation, pasteText(d.organisation), LineEnds::CarriageReturn);
    return static_cast<bool>(saveChanges(file, directory));
}

}  // namespace qd::test
