#include <gtest/gtest.h>

#include <QUuid>
#include <stdexcept>

#include "tallyra_api/api_config.h"

using namespace tallyra::api;

namespace {
struct Registration : CurrentRegistrationSource {
    bool loaded = true;
    QString url;
    QString version = "v2";
    QString agent;
    bool isRegistrationStoreLoaded() const override { return loaded; }
    QString environmentUrl() const override { return url; }
    QString environmentVersion() const override { return version; }
    QString userAgent() const override { return agent; }
};
} // namespace

TEST(ApiConfig, BaseUrlFromTheCurrentRegistration)
{
    struct Case {
        const char* address;
        const char* baseUrl;
    };
    const Case cases[] = {
        {"https://core.example.com", "https://core.example.com/v2"},
        {"https://core.example.com/", "https://core.example.com//v2"},
        {"http://localhost:3010/vx", "http://localhost:3010"},
        {"http://LocalHost:3010/VX", "http://LocalHost:3010"},
        {"https://Core.Example.com/Vx", "https://Core.Example.com"},
        {"https://core.example.com/vx/", "https://core.example.com/vx//v2"},
        {"https://core.example.com/api", "https://core.example.com/api/v2"},
    };
    auto registration = std::make_shared<Registration>();
    ApiConfig config(registration);
    for (const auto& c : cases) {
        registration->url = QString::fromUtf8(c.address);
        EXPECT_EQ(config.getBaseUrl(), QString::fromUtf8(c.baseUrl)) << c.address;
    }
}

TEST(ApiConfig, ReadsTheRegistrationAfreshAtEveryCall)
{
    auto registration = std::make_shared<Registration>();
    ApiConfig config(registration);
    registration->url = "https://a.example";
    EXPECT_EQ(config.getBaseUrl(), "https://a.example/v2");
    registration->url = "https://b.example";
    registration->version = "v3";
    EXPECT_EQ(config.getBaseUrl(), "https://b.example/v3");

    EXPECT_EQ(config.getUserAgent(), "");
    registration->agent = "Tallyra-Client/1.2.0 b42";
    EXPECT_EQ(config.getUserAgent(), "Tallyra-Client/1.2.0 b42");

    registration->loaded = false;
    EXPECT_THROW(config.getBaseUrl(), std::logic_error);
}

TEST(ApiConfig, ShortServerNames)
{
    EXPECT_TRUE(ApiConfig::getUrlForShortcut("stage").has_value());
    EXPECT_EQ(ApiConfig::getUrlForShortcut("Stage"), ApiConfig::getUrlForShortcut("STAGE"));
    EXPECT_EQ(ApiConfig::getUrlForShortcut(" stage"), std::nullopt);
    EXPECT_EQ(ApiConfig::getUrlForShortcut("nowhere"), std::nullopt);
    EXPECT_TRUE(ApiConfig::getUrlForShortcut("local")->startsWith("http://"));
    EXPECT_TRUE(ApiConfig::getUrlForShortcut("local")->endsWith("/vx"));
    for (const char* name : {"stage", "brannexfi", "brannexno", "brannexdk", "brannexse"})
        EXPECT_TRUE(ApiConfig::getUrlForShortcut(name)->startsWith("https://")) << name;
}

TEST(ApiConfig, ApplicationIdIsAVersion4Uuid)
{
    const QUuid id(ApiConfig::applicationId());
    EXPECT_EQ(ApiConfig::applicationId().size(), 36);
    EXPECT_FALSE(id.isNull());
    EXPECT_EQ(id.version(), QUuid::Random);
}
