/*
 * Turns the argument list into a CommandLine in one left-to-right pass, with Reader holding the
 * index of the next argument and the result being filled. Slash and dash switches go to
 * applySwitch, which may also consume the following argument as the switch's value. The first
 * token that is not a switch starts the path list. takePaths then copies that token and every
 * later argument as paths, so switches written after the first path are read as paths.
 */
#include "cli/command_line.h"

#include <cctype>
#include <climits>

namespace kartevo {

namespace {

// Case-insensitive: "o" and "O" both count, and "?" asks for the usage text.
bool isSwitchLetter(char c) {
    switch (std::toupper(static_cast<unsigned char>(c))) {
        case 'O':
        case 'F':
        case 'H':
        case 'C':
        case 'P':
        case 'S':
        case '?':
            return true;
        default:
            return false;
    }
}

// The leading decimal digits of a text; none give 0.
int leadingNumber(const std::string& text) {
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        // Clamping at each step keeps the long long far from overflow: "99999999999" gives
        // INT_MAX, "12ab" gives 12.
        if (value > INT_MAX) value = INT_MAX;
    }
    return static_cast<int>(value);
}

class Reader {
  public:
    explicit Reader(const std::vector<std::string>& args) : args_(args) {}

    CommandLine read() {
        while (i_ < args_.size()) {
            const std::string& token = args_[i_];
            // A slash token that is not a switch, such as "/home/x" (H followed by "o" rather than
            // ":"), falls through to the path list.
            if (!token.empty() && token[0] == '/' && isSlashSwitch(token)) {
                applySwitch(token, 1);
                continue;
            }
            if (!token.empty() && token[0] == '-') {
                // False means takePaths has already consumed the rest of the arguments, so reading
                // ends here.
                if (readDashToken(token)) continue;
                return result_;
            }
            takePaths(token, 0);
            return result_;
        }
        return result_;
    }

  private:
    // "/X" or "/X:..." with X a switch letter; any other token that starts with "/" is a path.
    static bool isSlashSwitch(const std::string& token) {
        return token.size() >= 2 && isSwitchLetter(token[1]) &&
               (token.size() == 2 || token[2] == ':');
    }

    // Reads a token that starts with "-"; false when the path list began inside it.
    bool readDashToken(const std::string& token) {
        size_t pos = 0;
        while (pos < token.size()) {
            const char c = token[pos];
            // Dashes and slashes may repeat: in "--O:x" the first "-" is stepped over and the
            // switch letter is found at index 2.
            if (c == '-' || c == '/') {
                if (pos + 1 < token.size() && isSwitchLetter(token[pos + 1])) {
                    applySwitch(token, pos + 1);
                    return true;
                }
                ++pos;  // a lone "-" or "/" is stepped over
                continue;
            }
            // Any other character starts the path list inside this token: "-x" gives the path "x".
            takePaths(token, pos);
            return false;
        }
        // A token made only of dashes and slashes, such as "--", is skipped as a whole.
        ++i_;
        return true;
    }

    // Acts on the switch whose letter stands at token[at]; consumes the token (and the next
    // one when it carries the value).
    void applySwitch(const std::string& token, size_t at) {
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(token[at])));
        // Alone means the letter ends the token, so a value, if one is read, comes from the next
        // argument.
        const bool alone = at + 1 >= token.size();
        // i_ moves past this token first, so the value lambda's args_[i_] is the argument after
        // it.
        ++i_;
        auto value = [&]() -> std::string {
            // An attached value starts two characters after the letter, skipping the separator:
            // "/O:out" gives "out", "/O:" gives an empty text.
            if (!alone) return at + 2 < token.size() ? token.substr(at + 2) : std::string();
            // Reading the value here also consumes that argument, so it is not taken as a path.
            if (i_ < args_.size()) return args_[i_++];
            return std::string();
        };
        // Only O, F, C and an attached P call value(); S, ?, H and a bare P never take the next
        // argument.
        switch (letter) {
            case 'O':
                result_.outputFolder = value();
                break;
            case 'F':
                result_.outputFileName = value();
                break;
            case 'C':
                result_.backColor = value();
                break;
            case 'P':
                if (alone) {
                    result_.pickProfile = true;
                } else {
                    // "-P:7" gives profile 7; a value without leading digits gives 0.
                    result_.profile = leadingNumber(value());
                }
                break;
            case 'S':
                result_.showSaveDialog = true;
                break;
            case '?':
                result_.usage = true;
                break;
            default:
                break;  // H: accepted, no effect
        }
    }

    void takePaths(const std::string& token, size_t from) {
        add(token.substr(from));
        // Every later argument is a path, even one that looks like a switch.
        for (++i_; i_ < args_.size(); ++i_) add(args_[i_]);
    }

    void add(const std::string& path) {
        // Paths beyond kMaxPaths are dropped without notice.
        if (result_.paths.size() < CommandLine::kMaxPaths) result_.paths.push_back(path);
    }

    // Refers to the caller's vector, so a Reader must not outlive it; parseCommandLine uses it
    // only as a temporary.
    const std::vector<std::string>& args_;
    size_t i_ = 0;
    CommandLine result_;
};

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    return Reader(args).read();
}

const char* usageText() {
    return "kartevo\n"
           "Usage:\n"
           "kartevo [/O:出力フォルダ名] [/F:出力ファイル名] [/H:htmlで吐く場合付ける] "
           "リストするフォルダ\n"
           "※出力フォルダはすでに存在するフォルダ名を指定してください。新規には作りません\n";
}

}  // namespace kartevo
