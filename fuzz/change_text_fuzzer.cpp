// Parses arbitrary bytes as a change text. Whatever is parsed must survive building the change
// text again and parsing that.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "store/change_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qd::ChangeList residential;
    qd::ChangeList organisation;
    qd::parseChangeText({reinterpret_cast<const char*>(data), size}, residential, organisation);

    qd::ChangeList residentialAgain;
    qd::ChangeList organisationAgain;
    const qd::ChangeParse again = qd::parseChangeText(
        qd::buildChangeText(residential, organisation), residentialAgain, organisationAgain);
    if (again != qd::ChangeParse::Complete || residentialAgain.entries() != residential.entries() ||
        organisationAgain.entries() != organisation.entries()) {
        std::abort();
    }
    return 0;
}
