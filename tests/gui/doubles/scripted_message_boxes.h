#pragma once

// Message boxes for tests: every box is recorded with its kind and text, and the questions are
// answered from a script. An unscripted question gets the answer of Esc. Like a real modal box,
// a question may let the event loop run before it is answered, and something happen meanwhile.

#include <QCoreApplication>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "window/platform/message_boxes.h"

namespace qd::test {

struct ShownBox {
    BoxKind kind;
    std::string text;
    std::vector<std::string> captions{};  // a Choice's two answers
    friend bool operator==(const ShownBox&, const ShownBox&) = default;
};

class ScriptedMessageBoxes final : public MessageBoxes {
public:
    void answerNext(Answer answer) { m_answers.push_back(answer); }
    // The next question runs the event loop and `meanwhile` before it is answered.
    void whileAsking(std::function<void()> meanwhile) { m_meanwhile = std::move(meanwhile); }
    const std::vector<ShownBox>& shown() const { return m_shown; }

    void error(std::string_view text) override { record(BoxKind::Error, text); }
    void information(std::string_view text) override { record(BoxKind::Information, text); }
    Answer confirm(std::string_view text) override {
        record(BoxKind::Confirm, text);
        return nextAnswer(Answer::No);
    }
    Answer confirmOrCancel(std::string_view text) override {
        record(BoxKind::ConfirmOrCancel, text);
        return nextAnswer(Answer::Cancel);
    }
    Answer choose(std::string_view text, std::string_view yesCaption,
                  std::string_view noCaption) override {
        record(BoxKind::Choice, text);
        m_shown.back().captions = {std::string(yesCaption), std::string(noCaption)};
        return nextAnswer(Answer::No);
    }

private:
    void record(BoxKind kind, std::string_view text) {
        m_shown.push_back({kind, std::string(text)});
    }

    Answer nextAnswer(Answer escape) {
        if (m_meanwhile) {
            const std::function<void()> meanwhile = std::exchange(m_meanwhile, nullptr);
            QCoreApplication::processEvents();
            meanwhile();
            QCoreApplication::processEvents();
        }
        if (m_answers.empty()) {
            return escape;
        }
        const Answer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    std::deque<Answer> m_answers;
    std::function<void()> m_meanwhile;
    std::vector<ShownBox> m_shown;
};

}  // namespace qd::test
