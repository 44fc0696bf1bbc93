/*
 * Checks a text's length in GBK bytes before it is stored and throws the ready-made refusal
 * sentence when it is over the limit.
 */
#include "core/store_refusal.h"

#include "platform/gbk.h"

std::string TooLongText(std::string_view what, int limit) {
    return std::string(what) + "超过" + std::to_string(limit) + "个字节，不能存盘！";
}

void RefuseTooLong(std::string_view what, std::string_view text, int limit) {
    // A text of exactly `limit` bytes still passes.
    if (platform::gbkLength(text) > limit) throw StoreRefusal(TooLongText(what, limit));
}
