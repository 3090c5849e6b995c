#pragma once
// What a read of one record gives: found, not there, or no answer (the database failed).
// FAILED is the server's own fault: answered 503, never as a record that is not there.

enum class Lookup { FOUND, MISSING, FAILED };
