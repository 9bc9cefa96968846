#include "core/speech/catalogue/EngineRoute.h"

#include "core/speech/catalogue/OwnKeyRequest.h"
#include "core/speech/catalogue/VoiceModelCatalogue.h"

#include <gtest/gtest.h>

using namespace vocalith;

namespace {

using enum PredefinedModelID;
using Model = TranscriptionModelID;
using File = FileBasedWorkflow;
using Stream = OnlineStreamingConfig;

constexpr RouteOptions kPlain{};
constexpr RouteOptions kOwnKey{.ownKeyStored = true};
constexpr RouteOptions kStream{.streamingEnabled = true};
constexpr auto kM4A = AudioUploadCompression::m4a;
constexpr auto kWav = AudioUploadCompression::none;

TEST(EngineRoute, LeadsEveryEntryToItsEngine)
{
    struct Row {
        Model model;
        RouteOptions options;
        EngineRoute route;
    };
    const auto none = std::nullopt;
    const Row rows[] = {
        {small, kPlain, LocalWhisperRoute{small, "ggml-small.bin"}},
        {"mine.bin", kPlain, LocalWhisperRoute{"mine.bin", "mine.bin"}},
        {parakeetTDT06, kPlain, LocalParakeetRoute{ParakeetModel::tdtV3}},
        {parakeetTDT06V2, kPlain, LocalParakeetRoute{ParakeetModel::tdtV2}},
        {parakeetEou, kPlain, LocalParakeetEouRoute{}},
        {qwen3ASR, kPlain, LocalQwen3Route{Qwen3Model::full}},
        {qwen3ASRInt8, kPlain, LocalQwen3Route{Qwen3Model::int8}},
        {"appleSpeechTranscriber", kPlain, PlatformRoute{PlatformRecogniser::speechTranscriber}},
        {"appleSpeechAnalyzer", kPlain, PlatformRoute{PlatformRecogniser::speechAnalyzer}},
        // the vendor's backend
        {sonioxRealtime, kPlain, OnlineStreamingRoute{Stream::vocalithSoniox, none, none, false}},
        {nova3English, kPlain, OnlineStreamingRoute{Stream::vocalithNova3En, none, none, true}},
        {nova3, kPlain, OnlineStreamingRoute{Stream::vocalithNova3, none, none, false}},
        {streamingWhisperV3, kPlain, OnlineStreamingRoute{Stream::vocalithWhisper3, none, none, false}},
        {cartesiaInkStreaming, kPlain, OnlineStreamingRoute{Stream::vocalithCartesia, none, none, false}},
        {gpt4o, kPlain, OnlineFileRoute{File::vocalith, kM4A, none, none}},
        // the same entries with the user's key
        {sonioxRealtime, kOwnKey, OnlineStreamingRoute{Stream::soniox, sonioxAPI, "stt-rt-preview", false}},
        {sonioxAsync, kOwnKey, OnlineFileRoute{File::soniox, kM4A, sonioxAPI, "stt-async-preview"}},
        {nova3English, kOwnKey, OnlineStreamingRoute{Stream::deepgram, deepgram, "nova-3", true}},
        {nova3, kOwnKey, OnlineStreamingRoute{Stream::deepgram, deepgram, "nova-3", false}},
        {gpt4oMini, kOwnKey, OnlineFileRoute{File::openAI, kM4A, openAI, "gpt-4o-mini-transcribe"}},
        {gpt4o, kOwnKey, OnlineFileRoute{File::openAI, kM4A, openAI, "gpt-4o-transcribe"}},
        {whisperLargeV3, kOwnKey, OnlineFileRoute{File::groq, kM4A, groq, "whisper-large-v3"}},
        {whisperV3Turbo, kOwnKey, OnlineFileRoute{File::groq, kM4A, groq, "whisper-large-v3-turbo"}},
        // no own-key option: a stored key changes nothing
        {nova3Medical, kOwnKey, OnlineStreamingRoute{Stream::vocalithNova3Medical, none, none, true}},
        {elevenLabsScribe, kOwnKey, OnlineFileRoute{File::vocalith, kM4A, none, none}},
        // own-key providers, by the workflow that the user chose
        {deepgram, kPlain, OnlineFileRoute{File::deepgram, kM4A, deepgram, none}},
        {deepgram, kStream, OnlineStreamingRoute{Stream::deepgram, deepgram, none, false}},
        {groq, kStream, OnlineFileRoute{File::groq, kM4A, groq, none}},
        {"volcengine", kPlain, OnlineStreamingRoute{Stream::volcengine, "volcengine", none, false}},
        {openAICompatible, kPlain, OnlineFileRoute{File::openAICompatible, kWav, openAICompatible, none}},
    };
    const VoiceModelCatalogue catalogue;
    for (const Row& row : rows) {
        const auto route = engineRoute(catalogue.entry(row.model), row.options);
        ASSERT_TRUE(route) << toString(row.model);
        EXPECT_TRUE(*route == row.route) << toString(row.model);
    }
}

TEST(EngineRoute, KeysForOwnKeyOptionsAreKeptByProvidersOfTheCatalogue)
{
    const VoiceModelCatalogue catalogue;
    for (const auto& entry : catalogue.entries(VoiceModelFamily::online)) {
        const auto option = std::get<OnlineTranscriptionModelMetadata>(entry).byokSupport;
        if (!option)
            continue;
        const auto* provider = catalogue.find(keyProvider(*option));
        ASSERT_TRUE(provider && family(*provider) == VoiceModelFamily::byok) << name(entry);
        EXPECT_EQ(providerType(*provider), providerType(entry)) << name(entry);
    }
}

TEST(EngineRoute, RuntimesRefuseModelsThatTheyDoNotKnow)
{
    EXPECT_EQ(userMessage(parakeetModel(qwen3ASR).error()), "Unsupported Parakeet model: qwen3ASR");
    EXPECT_EQ(userMessage(parakeetModel("parakeet-x").error()), "Unsupported Parakeet model: parakeet-x");
    EXPECT_EQ(userMessage(qwen3Model(tiny).error()), "Unsupported Qwen3 model: tiny");
    LocalTranscriptionModelMetadata strange;
    strange.id = "x";
    strange.source = LocalTranscriptionModelMetadata::Qwen3Downloadable{};
    EXPECT_EQ(userMessage(engineRoute(strange, kPlain).error()), "Unsupported Qwen3 model: x");
    strange.source = LocalTranscriptionModelMetadata::ParakeetEouDownloadable{};
    EXPECT_EQ(userMessage(engineRoute(strange, kPlain).error()), "Unsupported Parakeet model: x");
}

TEST(OwnKeyRequest, CompletesTheURLOfAServerThatNamesNoPath)
{
    const std::pair<const char*, const char*> rows[] = {
        {"http://localhost:8000", "http://localhost:8000/v1/audio/transcriptions"},
        {"http://localhost:8000/", "http://localhost:8000/v1/audio/transcriptions"},
        {" \thttps://stt.example \n", "https://stt.example/v1/audio/transcriptions"},
        {"HTTP://Example.com", "HTTP://Example.com/v1/audio/transcriptions"},
        {"http://[::1]:8000", "http://[::1]:8000/v1/audio/transcriptions"},
        {"http://me:secret@host", "http://me:secret@host/v1/audio/transcriptions"},
        {"http://host?tenant=a/b", "http://host/v1/audio/transcriptions?tenant=a/b"},
        {"http://host/?tenant=1", "http://host/v1/audio/transcriptions?tenant=1"},
        {"http://localhost:8000/inference", "http://localhost:8000/inference"},
        {"https://host/v1/", "https://host/v1/"},
        {"https://host//", "https://host//"},
        {"https://host/a%20b?x=%2F", "https://host/a%20b?x=%2F"},
    };
    for (const auto& [entered, used] : rows)
        EXPECT_EQ(openAICompatibleURL(entered), (Result<std::string, OwnKeyRequestError>(used))) << entered;
    for (const char* bad : {"", "   ", "localhost:8000", "localhost", "ftp://host", "http://", "http:///path",
                            "http://:8000", "http://host:99999", "http://host:port", "http://a b", "file:///etc/passwd",
                            "http:host", "/v1/audio", "http://host/a b"}) {
        const auto refused = openAICompatibleURL(bad);
        ASSERT_FALSE(refused) << bad;
        EXPECT_EQ(userMessage(refused.error()), "Invalid URL");
    }
}

TEST(OwnKeyRequest, AsksForTheModelThatFitsTheWorkflow)
{
    const VoiceModelCatalogue catalogue;
    const auto provider = std::get<BYOKVoiceModelMetadata>(catalogue.entry(sonioxAPI));
    const auto scribe = std::get<BYOKVoiceModelMetadata>(catalogue.entry(elevenLabs));
    const VoiceModelWorkflow file = FileBased{File::soniox, kM4A};
    const VoiceModelWorkflow stream = Streaming{Stream::soniox};
    EXPECT_EQ(requestModelName(provider, file, " stt-async-preview "), "stt-async-preview");
    EXPECT_EQ(requestModelName(provider, stream, "stt-async-preview"), "stt-rt-preview");
    EXPECT_EQ(requestModelName(provider, stream, "stt-rt-v3"), "stt-rt-v3") << "the user's own choice stands";
    EXPECT_EQ(requestModelName(scribe, Streaming{Stream::elevenLabsStreaming}, "scribe_v2"), "scribe_v2_realtime");
    for (const char* empty : {"", " \t"}) {
        const auto refused = requestModelName(provider, file, empty);
        ASSERT_FALSE(refused);
        EXPECT_EQ(userMessage(refused.error()), "Missing model name");
    }
    EXPECT_EQ(std::get<BYOKVoiceModelMetadata::Hardcoded>(provider.baseURL).url, sonioxBaseURL(SonioxRegion::us));
}

} // namespace
