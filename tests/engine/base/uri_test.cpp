/*
 * Checks percent-encoding both ways and how decoding treats broken escapes and plus signs.
 */
#include "engine/base/uri.h"

#include <gtest/gtest.h>

TEST(Uri, EncodeAndDecode) {
    struct Case {
        const char* plain;
        const char* encoded;
    };
    // Escapes are per UTF-8 byte: Ü is the two bytes C3 9C and becomes two escapes.
    const Case cases[] = {
        {"abc-._~XYZ019", "abc-._~XYZ019"},
        {"a b&c=d", "a%20b%26c%3Dd"},
        {"mia@example.com", "mia%40example.com"},
        {"Ünal", "%C3%9Cnal"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::uri_encode(c.plain), c.encoded);
        EXPECT_EQ(engine::uri_decode(c.encoded), c.plain);
    }
}

TEST(Uri, MalformedEscapesStay) {
    EXPECT_EQ(engine::uri_decode("100%"), "100%");
    EXPECT_EQ(engine::uri_decode("%zz%4"), "%zz%4");
    // A plus sign turns into a space only when the second argument asks for it.
    EXPECT_EQ(engine::uri_decode("a+b", true), "a b");
    EXPECT_EQ(engine::uri_decode("a+b"), "a+b");
}
