#include "cli/CliArguments.h"

#include "cli/CliOptionTable.h"

#include <algorithm>
#include <optional>

namespace {

const CliCommand &FindCommand(const std::string &word) {
    const auto command = std::find_if(kCliCommands.begin(), kCliCommands.end(),
                                      [&](const CliCommand &c) { return c.Word == word; });
    if (command != kCliCommands.end())
        return *command;
    std::string words;
    for (size_t i = 0; i < kCliCommands.size(); ++i) {
        if (i > 0)
            words += i + 1 < kCliCommands.size() ? ", " : " or ";
        words += kCliCommands[i].Word;
    }
    throw UsageError("unknown command '" + word + "' (use " + words + ")");
}

void AddVideo(CliOptions &o, const CliCommand &command, const std::string &path) {
    if (!o.VideoPath.empty() && !command.TakesSeveralVideos)
        throw UsageError("more than one video given ('" + o.VideoPath + "' and '" + path + "')");
    if (o.VideoPath.empty())
        o.VideoPath = path;
    o.VideoPaths.push_back(path);
}

// The checks a command makes once every argument is read.
void CheckComplete(const CliOptions &o, const CliCommand &command,
                   const std::vector<const CliOption *> &given) {
    const std::string word(command.Word);
    if (o.VideoPath.empty())
        throw UsageError(word + " needs a video file");
    for (const CliOption &option : CliOptionTable())
        if ((option.RequiredBy & command.Bit) &&
            std::find(given.begin(), given.end(), &option) == given.end())
            throw UsageError(word + " needs " + option.Names.front() + " " + option.Value.Shown());
    for (const OptionRule &rule : CliOptionRules())
        if (rule.Broken(o))
            throw UsageError(std::string(rule.Message));
}

} // namespace

CliOptions ParseCliArguments(const std::vector<std::string> &arguments) {
    CliOptions o;
    if (arguments.empty())
        throw UsageError("no command given");
    const std::string &first = arguments[0];
    if (first == "-h" || first == "--help" || first == "help") {
        o.Command = CliCommandKind::Help;
        return o;
    }
    if (first == "--version" || first == "version") {
        o.Command = CliCommandKind::Version;
        return o;
    }
    const CliCommand &command = FindCommand(first);
    o.Command = command.Kind;

    std::vector<const CliOption *> given;
    bool optionsEnded = false;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            AddVideo(o, command, argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "-h" || argument == "--help") {
            o.Command = CliCommandKind::Help;
            return o;
        }
        std::string name = argument;
        std::optional<std::string> value;
        if (const auto equals = argument.find('='); equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        const CliOption *option = FindCliOption(name);
        if (!option)
            throw UsageError("unknown option '" + name + "'");
        if (!(option->Commands & command.Bit))
            throw UsageError(name + " does not apply to " + std::string(command.Word));
        const bool takesValue = option->Value.Taken();
        if (takesValue && !value) {
            if (i + 1 >= arguments.size())
                throw UsageError(name + " needs a value");
            value = arguments[++i];
        } else if (!takesValue && value) {
            throw UsageError(name + " takes no value");
        }
        option->Value.Store(o, name, value.value_or(""));
        if (option->Group == OptionGroup::PictureFormat)
            o.SerialOptionsGiven = true;
        given.push_back(option);
    }
    CheckComplete(o, command, given);
    return o;
}
