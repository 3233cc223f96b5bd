#pragma once

// Every control carries its name as its object name, so that code and tests can find it.

#include <QObject>
#include <QString>
#include <string_view>

namespace qd {

template <class T>
T* named(T* object, std::string_view name) {
    object->setObjectName(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    return object;
}

}  // namespace qd
