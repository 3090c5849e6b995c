// The store's cryptography per purchase: signing a transaction (the App Store stand-in) and
// verifying it (the server, once per verify call), so the cost of a verify is known.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/platform/es256_key.h"
#include "server/apple_jws_verifier.h"

namespace {

const nlohmann::json HEADER = {{"alg", "ES256"}};
const nlohmann::json PAYLOAD = {
    {"transactionId", "2000000001"}, {"productId", "coins_550"}, {"bundleId", "com.brambleway.plimm"}};

void BM_SignTransaction(benchmark::State& state) {
    auto key = engine::Es256Key::generate();
    for (auto _ : state) benchmark::DoNotOptimize(key->sign_jws(HEADER, PAYLOAD));
}
BENCHMARK(BM_SignTransaction);

void BM_VerifyTransaction(benchmark::State& state) {
    auto key = engine::Es256Key::generate();
    std::filesystem::path pem =
        std::filesystem::temp_directory_path() / ("store_bench_" + std::to_string(getpid()) + ".pem");
    std::ofstream(pem) << key->public_key_pem();
    auto verifier = AppleJwsVerifier::load(pem.string());
    std::filesystem::remove(pem);
    std::string jws = key->sign_jws(HEADER, PAYLOAD);
    for (auto _ : state) benchmark::DoNotOptimize(verifier->verify(jws));
}
BENCHMARK(BM_VerifyTransaction);

}  // namespace
