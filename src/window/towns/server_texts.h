/*
 * Supplies constant texts, some whole and some written as parts to be joined with a reason or a
 * town's name.
 */
#pragma once

// The all-towns window's texts about a directory server (UTF-8).

#include <string_view>

namespace qd::server_texts {

// In Qt label text the ampersand marks the next letter as the shortcut.
inline constexpr std::string_view kServerChoice = "&Сервер:";
inline constexpr std::string_view kServerLineName = "Сервер справочников";
inline constexpr std::string_view kServerLineHint = "service=qd или host=… dbname=qd user=…";
inline constexpr std::string_view kStateName = "Состояние сервера";
// The trailing colon and space let the reason follow directly; the next two texts end likewise.
inline constexpr std::string_view kNotConnected =
    "Не удалось подключиться к серверу справочников: ";
inline constexpr std::string_view kRefused = "Сервер справочников отказал в поиске: ";
inline constexpr std::string_view kLost = "Связь с сервером справочников прервана: ";
inline constexpr std::string_view kSearching = "Идёт поиск на сервере справочников…";
// After the town's name.
inline constexpr std::string_view kNotInFolder =
    ": этого справочника нет в рабочей папке, запись можно открыть только из его файла.";

}  // namespace qd::server_texts
