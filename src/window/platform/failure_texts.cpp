// The core's failure codes in the window's words.

#include <cerrno>
#include <string>
#include <string_view>

#include "store/path_text.h"
#include "window/platform/window_texts.h"

namespace qd::messages {

namespace {

// The path is turned into UTF-8 before it is joined to the words around it, and the guillemets
// show where a name with spaces begins and ends.
std::string quoted(const std::filesystem::path& path) {
    return "«" + utf8FromPath(path) + "»";
}

// The errors a directory's files meet; the rest by number, as the system has no Russian of its
// own under every locale.
std::string systemReason(int code) {
    // Each reason is a bare phrase with no capital or full stop, because failureText puts it after
    // a line break, after a colon or inside brackets and adds the punctuation itself.
    switch (code) {
        case ENOENT:
            return "нет такого файла или папки";
        case EACCES:
        case EPERM:
            return "доступ запрещён";
        case EROFS:
            return "диск доступен только для чтения";
        case ENOSPC:
            return "на диске нет места";
#ifdef EDQUOT
        // The C++ standard does not list EDQUOT, so where the platform lacks it the case must
        // vanish or the switch would not compile.
        case EDQUOT:
            return "превышена квота диска";
#endif
        case EISDIR:
            return "это папка";
        case ENOTDIR:
            return "часть пути не папка";
        case ELOOP:
            return "символические ссылки идут по кругу";
        case EFBIG:
            return "файл слишком велик";
        case EEXIST:
            return "файл уже существует";
        case EIO:
            return "ошибка ввода-вывода";
        case EBUSY:
            return "устройство или ресурс занят";
        case ENAMETOOLONG:
            return "слишком длинное имя файла";
        case EMFILE:
        case ENFILE:
            return "открыто слишком много файлов";
        case ENOMEM:
            return "недостаточно памяти";
        default:
            // On Linux, code 32 has no case above and gives "ошибка системы № 32".
            return "ошибка системы № " + std::to_string(code);
    }
}

// An infinitive that reads on from "Не удалось" in cannot(). The view points at a string literal,
// so it stays valid after the return.
std::string_view actionText(FileAction action) {
    switch (action) {
        case FileAction::Open:
            return "открыть";
        case FileAction::Create:
            return "создать";
        case FileAction::Read:
            return "прочитать";
        case FileAction::Write:
            return "записать";
        case FileAction::ReadAttributes:
            return "прочитать атрибуты";
        case FileAction::ChangeAttributes:
            return "изменить атрибуты";
        case FileAction::Replace:
            return "заменить";
        case FileAction::Remove:
            // Remove leaves the switch for the return below it, which also gives a value outside
            // the enumeration a text. With no default label, a compiler that checks enum switches
            // can point out an action added later.
            break;
    }
    return "удалить";
}

// A noun in the nominative, to stand after "это" in the NotRegularFile text.
std::string_view kindText(FileKind kind) {
    switch (kind) {
        case FileKind::Folder:
            return "папка";
        case FileKind::Fifo:
            return "именованный канал (FIFO)";
        case FileKind::Socket:
            return "сокет";
        case FileKind::CharacterDevice:
            return "символьное устройство";
        case FileKind::BlockDevice:
            return "блочное устройство";
        case FileKind::Other:
            // As in actionText, the last kind shares its return with values outside the
            // enumeration.
            break;
    }
    return "особый файл";
}

// The first line of a message, left open for the reason: "открыть" and the path a.txt give "Не
// удалось открыть «a.txt»:" and a CR LF, after which the caller adds the second line.
std::string cannot(std::string_view action, const Failure& failure) {
    return "Не удалось " + std::string(action) + " " + quoted(failure.path) + ":\r\n";
}

}  // namespace

std::string failureText(const Failure& failure) {
    // Worked out ahead of the switch, though only SystemError, WriteNotPermitted, NoNewFile and
    // LockNotOpened put it in their text; the other kinds drop it, so their error code need not
    // mean anything.
    const std::string reason = systemReason(failure.error);
    switch (failure.kind) {
        case FailureKind::None:
            // No failure gives an empty text, not a sentence about an empty path.
            return {};
        case FailureKind::SystemError:
            // The one kind that reads failure.action; the others have their verb fixed here.
            return cannot(actionText(failure.action), failure) + reason + ".";
        case FailureKind::NotRegularFile:
            return cannot("открыть", failure) + "это " + std::string(kindText(failure.fileKind)) +
                   ", а не обычный файл.";
        case FailureKind::ReadOnlyFile:
            return cannot("записать", failure) + "файл только для чтения.";
        case FailureKind::OwnedByOtherUser:
            return cannot("записать", failure) +
                   "файл принадлежит другому пользователю, а записанный заново стал бы вашим.";
        case FailureKind::WriteNotPermitted:
            return cannot("записать", failure) + "запись файла вам не разрешена (" + reason + ").";
        case FailureKind::NoNewFile:
            // `other` is the folder here, and `path` the file that the new one was meant for.
            return "Не удалось создать новый файл в папке " + quoted(failure.other) + " для " +
                   quoted(failure.path) + ":\r\n" + reason + ".";
        case FailureKind::LockNotOpened:
            // For both lock kinds `other` is the lock file, while `path` stays the file it guards.
            return "Не удалось занять " + quoted(failure.path) +
                   " для записи:\r\nне открывается файл блокировки " + quoted(failure.other) +
                   ": " + reason + ".";
        case FailureKind::LockReplaced:
            return cannot("записать", failure) + "его файл блокировки " + quoted(failure.other) +
                   " удалён или заменён, пока программа его держала.";
        case FailureKind::ForbiddenName:
            return "Не удалось занять " + quoted(failure.path) +
                   " для записи:\r\nWindows не допускает в имени файла знаков \\ / : * ? \" < > |.";
        case FailureKind::NoRecordNumber:
            return cannot("сохранить", failure) +
                   "для добавленных записей не осталось свободных номеров.";
        case FailureKind::JournalTooLarge:
            return "Журнал изменений " + quoted(failure.path) + " слишком велик.";
        case FailureKind::DamagedHeader:
            // A fixed text without the path, copied into a string for the return type.
            return std::string(kDamagedHeaderNoSave);
        case FailureKind::DamagedLayout:
            break;
    }
    // Reached by DamagedLayout through its break, and by a kind outside the enumeration.
    return damagedFileLayout(utf8FromPath(failure.path));
}

}  // namespace qd::messages
