#include "platform/text/Cp1251.h"

#include <gtest/gtest.h>

namespace kvadron {
namespace {

TEST(Cp1251, RussianTextRoundTrips) {
    const std::string utf8 = "Анонимус, Ёлка ёж №1 «Квадрон» — €";
    const std::string bytes = toCp1251(utf8);
    EXPECT_EQ(bytes, "\xC0\xED\xEE\xED\xE8\xEC\xF3\xF1, \xA8\xEB\xEA\xE0 \xB8\xE6 \xB9"
                     "1 \xAB\xCA\xE2\xE0\xE4\xF0\xEE\xED\xBB \x97 \x88");
    EXPECT_EQ(fromCp1251(bytes), utf8);
}

TEST(Cp1251, EveryByteSurvivesTheWayThroughUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    EXPECT_EQ(toCp1251(fromCp1251(all)), all);
}

TEST(Cp1251, WhatTheCodePageLacksBecomesAQuestionMark) {
    struct Case {
        std::string Utf8;
        std::string Bytes;
    };
    const Case cases[] = {
        {"日本", "??"},                // outside the code page
        {"a\xF0\x9F\x98\x80z", "a?z"}, // one character of four bytes
        {"\xFF", "?"},                 // never valid in UTF-8
        {"\xD0", "?"},                 // cut short at the end
        {"\xD0"
         "a",
         "?a"},                       // cut short by a plain character
        {"\xC0\xAF", "??"},           // overlong "/"
        {"\xED\xA0\x80", "???"},      // a surrogate
        {"\xF4\x90\x80\x80", "????"}, // past U+10FFFF
        {"\x80\xBF", "??"},           // stray continuation bytes
        {"Ω≈π", "???"},               // Greek and maths are not Windows-1251
        {"ß", "?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toCp1251(c.Utf8), c.Bytes) << c.Utf8;
    }
}

} // namespace
} // namespace kvadron
