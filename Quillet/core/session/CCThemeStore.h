#pragma once

#include <optional>
#include <string>

namespace quillet {

/// What the session needs of the store of the interface's themes: choosing the theme, checking
/// that it can be shown, and the capability words it announces to the service.
class CCThemeStore {
public:
    virtual ~CCThemeStore() = default;
    /// Makes the theme current; answers the name in force afterwards.
    virtual std::string setCurrentTheme(const std::string& name) = 0;
    /// Whether the theme can be shown; on failure `error` says why.
    [[nodiscard]] virtual bool validateTheme(const std::string& name, std::string& error) = 0;
    /// The current theme's capability words; nullopt without a theme.
    virtual std::optional<std::string> themeCapsString() = 0;
};

/// No themes at all: the name is kept, but no theme validates, so a session cannot activate.
class CCNoThemeStore : public CCThemeStore {
public:
    std::string setCurrentTheme(const std::string& name) override { return name; }
    bool validateTheme(const std::string&, std::string& error) override {
        error = "No theme store is installed";
        return false;
    }
    std::optional<std::string> themeCapsString() override { return std::nullopt; }
};

}  // namespace quillet
