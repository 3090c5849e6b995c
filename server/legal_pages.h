#pragma once
// The plain HTML pages the sign-in popup links to: the terms of use (/terms) and the privacy
// policy (/privacy).

#include <string>

class LegalPages {
public:
    static const std::string& terms();
    static const std::string& privacy();
};
