// The all-towns window searching a directory server: the server row, the choice remembered, and
// the server's answers listed as the folder's results are.

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "store/cp1251.h"
#include "window/platform/object_names.h"
#include "window/platform/server_setting.h"
#include "window/platform/text_conversion.h"
#include "window/platform/window_texts.h"
#include "window/towns/towns_window.h"

namespace qd {
namespace {

// An answer slower than this is said to be awaited.
constexpr int kSlowAnswer = 400;  // milliseconds

}  // namespace

bool TownsWindow::searchRunning() const {
    return m_job.running() || (m_server != nullptr && m_server->running());
}

// Works once: a later call finds m_server set and returns. When no server search can be made, the
// server row is not built, serverSearched stays false and the window goes on searching the folder.
void TownsWindow::offerServer(SettingsStore& settings, const QString& commandLine) {
    if (m_server != nullptr) {
        return;
    }
    m_server = makeServerTownSearch();
    if (m_server == nullptr) {
        return;
    }
    m_settings = &settings;
    ServerSetting setting = readServerSetting(settings);
    if (!commandLine.isEmpty()) {
        setting = {commandLine, true};
    }
    buildServerRow(setting.conninfo, setting.searched);
    // rememberServer reads the controls, so it can run only after the row is built.
    if (!commandLine.isEmpty()) {
        rememberServer();  // as if chosen here, so that the window opens on it again
    }
    if (serverSearched()) {
        search();
    }
}

void TownsWindow::buildServerRow(const QString& conninfo, bool searched) {
    m_serverBox = named(new QCheckBox(fromUtf8(messages::kServerChoice), this), "TownsServerCb");
    // Set before toggled is connected, so that restoring the choice neither writes the setting nor
    // starts a search; offerServer starts it afterwards.
    m_serverBox->setChecked(searched);
    m_serverLine = named(new QLineEdit(conninfo, this), "TownsServerEd");
    m_serverLine->setAccessibleName(fromUtf8(messages::kServerLineName));
    m_serverLine->setPlaceholderText(fromUtf8(messages::kServerLineHint));
    m_serverState = named(new QLabel(this), "TownsServerState");
    m_serverState->setAccessibleName(fromUtf8(messages::kServerStateName));
    m_serverState->setWordWrap(true);
    m_serverState->hide();
    m_serverWait = new QTimer(this);
    m_serverWait->setSingleShot(true);
    m_serverWait->setInterval(kSlowAnswer);
    connect(m_serverWait, &QTimer::timeout, this, [this] {
        if (m_server->running()) {
            m_serverState->setText(fromUtf8(messages::kServerSearching));
            m_serverState->show();
        }
    });
    auto* row = new QHBoxLayout;
    row->addWidget(m_serverBox);
    row->addWidget(m_serverLine, 1);
    // The cast relies on buildControls having given the window a QVBoxLayout. The row and its
    // state line go above the search line.
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->insertLayout(0, row);
    column->insertWidget(1, m_serverState);

    connect(m_serverBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) {
            // Otherwise a late answer could be listed over the folder's results.
            m_server->cancel();
            m_serverWait->stop();
            m_serverState->hide();
        }
        rememberServer();
        search();
    });
    // editingFinished comes with Enter or loss of focus, so a half-typed connection string is not
    // tried at each key.
    connect(m_serverLine, &QLineEdit::editingFinished, this, [this] {
        rememberServer();
        if (serverSearched()) {
            search();
        }
    });
}

bool TownsWindow::serverSearched() const {
    // The box is null until a server is offered. A line of blanks alone counts as no server, and
    // the folder is searched even with the box ticked.
    return m_serverBox != nullptr && m_serverBox->isChecked() &&
           !m_serverLine->text().trimmed().isEmpty();
}

// A password typed into the line serves this session only; a string that libpq cannot read is
// not remembered.
void TownsWindow::rememberServer() {
    if (const auto kept = rememberedConninfo(m_serverLine->text().toStdString())) {
        writeServerSetting(*m_settings, {QString::fromStdString(*kept), m_serverBox->isChecked()});
    }
}

void TownsWindow::searchServer(TownQuery query) {
    // A folder search still running would otherwise list its results over the server's answer.
    m_job.halt();
    const std::string conninfo = m_serverLine->text().toStdString();
    // The connection string is captured by value, since the line may be edited before the answer
    // arrives.
    m_server->start(conninfo, std::move(query), [this, conninfo](const ServerAnswer& answer) {
        m_listedConninfo = conninfo;
        showServerAnswer(answer);
    });
    // Starting a running QTimer begins its 400 ms anew, so during quick typing the notice waits
    // for the last search.
    m_serverWait->start();
    showCounters();
}

void TownsWindow::showServerAnswer(const ServerAnswer& answer) {
    m_serverWait->stop();
    m_serverState->setText(fromUtf8(answer.failure));
    // An empty failure hides the label, and with it any notice that the answer was awaited.
    m_serverState->setVisible(!answer.failure.empty());
    std::vector<std::string> names;
    for (const std::string& name : answer.names) {
        names.push_back(utf8ToCp1251(name));
    }
    for (const auto& grid : m_grids) {
        grid->list(answer.towns, names, answer.tables[static_cast<std::size_t>(grid->kind())]);
    }
    // Kept in UTF-8 for chosenEntry and the signal, while the grids got CP1251 copies. The names
    // must be replaced together with the rows, whose town numbers index them.
    m_serverNames = answer.names;
    m_listsServer = true;
    showCounters();
}

std::string TownsWindow::chosenEntry(std::uint32_t town) const {
    if (!m_listsServer) {
        return m_towns->place(town).entry;
    }
    const std::string& name = m_serverNames[town];
    // Matches the server's name against the folder's display names; if two entries show the same
    // name, the first one is taken.
    for (std::size_t place = 0; place < m_towns->count(); ++place) {
        if (townDisplayName(m_towns->place(place).entry) == name) {
            return m_towns->place(place).entry;
        }
    }
    return {};
}

}  // namespace qd
