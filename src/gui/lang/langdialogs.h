#pragma once

#include <functional>
#include <string>

#include "core/lang/langfile.h"

class QWidget;

namespace cantrix {

// The language reader's error box and file chooser, shown over the window
// that `parent` returns at that moment.
class QtLanguageRecovery : public LanguageRecovery {
public:
    QtLanguageRecovery(std::function<QWidget*()> parent,
                       std::function<void(const std::string&)> setLangFile);

    void showError(const std::string& message) override;
    std::optional<std::string> chooseLanguageFile() override;
    void setLangFile(const std::string& path) override { setLangFile_(path); }

private:
    std::function<QWidget*()> parent_;
    std::function<void(const std::string&)> setLangFile_;
};

}  // namespace cantrix
