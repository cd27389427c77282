#include "drop/drop_texts.h"

#include <array>
#include <vector>

namespace kovastep {

namespace {

// Russian nouns after a number take one of three forms: 1, 21 take the
// first; 2 to 4, 22 to 24 the second; 0, 5 to 20, 25 to 30 the third.
std::string_view russianForm(std::uint64_t count, const std::array<std::string_view, 3>& forms) {
    const std::uint64_t lastTwo = count % 100, last = count % 10;
    if (last == 1 && lastTwo != 11) return forms[0];
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return forms[1];
    return forms[2];
}

std::string_view englishForm(std::uint64_t count, std::string_view one, std::string_view more) {
    return count == 1 ? one : more;
}

std::string countsText(const MonsterCounts& monsters, LevelDirection direction, DropLanguage language) {
    const bool russian = language == DropLanguage::Russian;
    const bool up = direction == LevelDirection::Up;
    std::string text;
    const auto part = [&text](std::uint64_t count, std::string_view after) {
        if (!text.empty()) text += ", ";
        text.append(std::to_string(count)).append(" ").append(after);
    };
    if (monsters.moved > 0) {
        const std::string_view noun = russian ? russianForm(monsters.moved, {"монстр", "монстра", "монстров"})
                                              : englishForm(monsters.moved, "monster", "monsters");
        std::string after(noun);
        after += russian ? (up ? " на уровень выше" : " на уровень ниже") : (up ? " one level up" : " one level down");
        part(monsters.moved, after);
    }
    if (monsters.alreadyAtLimit > 0) {
        part(monsters.alreadyAtLimit, russian ? (up ? "уже на 4-м уровне" : "уже на 1-м уровне")
                                              : (up ? "already at level 4" : "already at level 1"));
    }
    std::uint64_t kept = 0;
    std::vector<char> keptLevels;
    for (std::size_t i = 0; i < monsters.keptAt.size(); ++i) {
        if (monsters.keptAt[i] == 0) continue;
        kept += monsters.keptAt[i];
        keptLevels.push_back(static_cast<char>('1' + i));
    }
    if (kept > 0) {
        // "level 3", "level 2 or 3", "level 2, 3 or 4"; «уровень 3», «уровни 2 и 3».
        std::string levels;
        for (std::size_t i = 0; i < keptLevels.size(); ++i) {
            if (i > 0) levels += i + 1 == keptLevels.size() ? (russian ? " и " : " or ") : ", ";
            levels += keptLevels[i];
        }
        const bool one = kept == 1;
        const bool several = keptLevels.size() > 1;
        std::string after;
        if (russian) {
            after.append(one ? "оставлен как был: для его вида" : "оставлены как были: для их вида")
                .append(several ? " неизвестны уровни " : " неизвестен уровень ")
                .append(levels);
        } else {
            after.append("kept: no level ").append(levels).append(" known for ").append(one ? "its kind" : "their kind");
        }
        part(kept, after);
    }
    if (text.empty()) text = russian ? "в секции юнитов нет монстров" : "no monsters in the units section";
    if (monsters.recordsCutShort > 0) {
        const std::uint64_t cut = monsters.recordsCutShort;
        std::string after(russian ? russianForm(cut, {"запись", "записи", "записей"})
                                  : englishForm(cut, "unit record", "unit records"));
        after += russian ? (cut % 10 == 1 && cut % 100 != 11 ? " юнита без завершающей метки"
                                                             : " юнитов без завершающей метки")
                         : " cut short (no closing mark)";
        part(cut, after);
    }
    return text;
}

std::string reasonText(MapFate fate, std::string_view newMap, DropLanguage language) {
    const bool russian = language == DropLanguage::Russian;
    const std::string made(newMap);
    switch (fate) {
        case MapFate::Converted:
        case MapFate::CopiedUnchanged: return {};
        case MapFate::NotAMap: return russian ? "файл не является картой" : "this file is not a map";
        case MapFate::EmptyFile: return russian ? "файл пустой" : "an empty file";
        case MapFate::NotSupported: return russian ? "формат карты не поддерживается" : "this map format is not supported";
        case MapFate::MapGone:
            return russian ? "её больше нет на месте (перемещена или удалена)" : "it is no longer there (moved or deleted)";
        case MapFate::MapInUse: return russian ? "она открыта в другой программе" : "another program has it open";
        case MapFate::MapNotReadable: return russian ? "нет права её читать" : "no permission to read it";
        case MapFate::MapCanNotOpen: return russian ? "её не удалось открыть" : "it could not be opened";
        case MapFate::CanNotRead:
            return russian ? "её не удалось прочитать до конца" : "it could not be read to its end";
        case MapFate::NameTaken:
            return russian ? "имя " + made + " тем временем оказалось занято" : "the name " + made + " was taken in the meantime";
        case MapFate::FolderNotWritable:
        case MapFate::ProgramFilesNotWritable:
            return russian ? "нет права записи в эту папку" : "no permission to write to this folder";
        case MapFate::DiskFull: return russian ? "диск заполнен" : "the disk is full";
        case MapFate::FolderMissing: return russian ? "папки больше нет" : "the folder is no longer there";
        case MapFate::CanNotCreate:
            return russian ? "не удалось создать новую карту " + made : "the new map " + made + " could not be created";
        case MapFate::WriteFailed:
            return russian ? "новую карту не удалось записать полностью" : "the new map could not be written in full";
        case MapFate::InTemporaryFolder:
            return russian ? "она во временной папке (открыта прямо из архива)"
                           : "it is in a temporary folder (opened straight from an archive)";
        case MapFate::Stopped: return russian ? "преобразование остановлено" : "the run was stopped";
        // Told of together, after the count: no line of its own.
        case MapFate::NotStarted: return {};
        case MapFate::Failed: return russian ? "её не удалось преобразовать" : "it could not be converted";
    }
    return {};
}

std::string unfinishedText(UnfinishedFile unfinished, std::string_view newMap, DropLanguage language) {
    const bool russian = language == DropLanguage::Russian;
    switch (unfinished) {
        case UnfinishedFile::None: return {};
        case UnfinishedFile::Removed:
            return russian ? ", недописанная новая карта удалена" : ", the unfinished new map was removed";
        case UnfinishedFile::Left:
            return (russian ? ", удалите недописанную " : ", delete the unfinished ") + std::string(newMap);
    }
    return {};
}

constexpr std::string_view kFollowingIndent = "    ";

// The phrases on one line where they fit, else on as many as they need, each
// line after the first indented, broken between phrases and, in a phrase too
// long for a line, between words. Ends with a line end.
std::string laidOut(const std::vector<std::string>& phrases) {
    std::string text, line;
    const auto put = [&text, &line](std::string_view piece) {
        if (line.empty()) {
            line = piece;
        } else if (columnsOf(line) + 1 + columnsOf(piece) <= kLongestLine) {
            line.append(" ").append(piece);
        } else {
            text.append(line).append("\n");
            line = std::string(kFollowingIndent).append(piece);
        }
    };
    for (const std::string& phrase : phrases) {
        if (columnsOf(kFollowingIndent) + columnsOf(phrase) <= kLongestLine) {
            put(phrase);
            continue;
        }
        for (std::size_t start = 0; start < phrase.size();) {
            std::size_t end = phrase.find(' ', start);
            if (end == std::string::npos) end = phrase.size();
            put(std::string_view(phrase).substr(start, end - start));
            start = end + 1;
        }
    }
    return text.append(line).append("\n");
}

// "a, b, c" as the phrases "a,", "b," and "c".
std::vector<std::string> phrasesOf(std::string_view text) {
    std::vector<std::string> phrases;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(", ", start);
        if (comma == std::string_view::npos) {
            phrases.emplace_back(text.substr(start));
            return phrases;
        }
        phrases.emplace_back(text.substr(start, comma + 1 - start));
        start = comma + 2;
    }
}

std::string laidOut(std::vector<std::string> head, std::string_view rest) {
    for (std::string& phrase : phrasesOf(rest)) head.push_back(std::move(phrase));
    return laidOut(head);
}

}  // namespace

DropLanguage dropLanguageFor(unsigned short languageId) {
    // The primary language is the low 10 bits of a language id.
    constexpr unsigned short kPrimaryLanguageMask = 0x3FF;
    constexpr unsigned short kLangRussian = 0x19;
    return (languageId & kPrimaryLanguageMask) == kLangRussian ? DropLanguage::Russian : DropLanguage::English;
}

// No dashes or quotes beyond ASCII: code page 437 has no Cyrillic and 866 no
// typographic quotes or dashes.
std::string_view dropText(DropText text, DropLanguage language) {
    const bool russian = language == DropLanguage::Russian;
    switch (text) {
        case DropText::FirstStart:
            return russian ? "Чтобы преобразовать карты без командной строки, перетащите карты или папку\n"
                             "с картами на kovastep.exe (или воспользуйтесь меню \"Отправить\"), затем\n"
                             "введите + или - и нажмите Enter. Новые карты появятся рядом со старыми.\n"
                           : "To convert maps without a command prompt, drop maps or a folder of maps on\n"
                             "kovastep.exe (or use \"Send to\"), then type + or - and press Enter. The new\n"
                             "maps appear beside the old ones.\n";
        case DropText::MapsHeading: return russian ? "Карты для преобразования:\n" : "Maps to convert:\n";
        case DropText::SubFoldersNotSearched:
            return russian ? "Вложенные папки не просматриваются: перетащите на программу сами папки\n"
                             "с картами.\n"
                           : "Sub-folders are not searched: drop the folders that hold the maps.\n";
        case DropText::TemporaryFolderAdvice:
            return russian ? "Карты во временной папке открыты прямо из архива, и новые карты там\n"
                             "пропали бы. Сначала извлеките архив (\"Извлечь все\"), затем перетащите\n"
                             "карты из извлечённой папки.\n"
                           : "Maps in a temporary folder were opened straight from an archive, and new\n"
                             "maps there would be lost. Extract the archive first (\"Extract All\"), then\n"
                             "drop the maps from the extracted folder.\n";
        case DropText::EarlierResultsAdvice:
            return russian ? "Карты, которые программа уже сделала из других карт этого списка,\n"
                             "пропускаются. Чтобы преобразовать такую карту ещё раз, перетащите её\n"
                             "отдельно.\n"
                           : "Maps this program made earlier from other maps of the list are left out.\n"
                             "To convert one of them again, drop it on its own.\n";
        case DropText::Question:
            return russian ? "Повысить (+) или понизить (-) уровень каждого монстра?\n"
                             "Введите + или - и нажмите Enter: "
                           : "Raise (+) or lower (-) every monster's level? Type + or - and press Enter: ";
        case DropText::NothingConverted: return russian ? "Ничего не преобразовано.\n" : "Nothing was converted.\n";
        case DropText::NoMaps: return russian ? "Карт для преобразования нет.\n" : "There are no maps to convert.\n";
        case DropText::NoneConvertible:
            return russian ? "Ни одну из этих карт преобразовать нельзя.\n"
                           : "None of the listed maps can be converted.\n";
        case DropText::FailuresHeading: return russian ? "Не преобразованы:\n" : "Not converted:\n";
        case DropText::ProgramFilesAdvice:
            return russian ? "Писать в папки внутри Program Files может только администратор.\n"
                             "Скопируйте карты в свою папку, например в Документы, и перетащите\n"
                             "их оттуда.\n"
                           : "Only an administrator may write to folders under Program Files. Copy the\n"
                             "maps to a folder of your own, such as Documents, and drop them from there.\n";
        case DropText::NotWritableAdvice:
            return russian ? "В эту папку программе писать нельзя: например, это компакт-диск, флешка\n"
                             "с защитой от записи или общая папка только для чтения. Скопируйте карты\n"
                             "в свою папку, например в Документы, и перетащите их оттуда.\n"
                           : "This program may not write to that folder: it may be on a CD, a memory\n"
                             "stick that is write-protected, or a read-only share. Copy the maps to a\n"
                             "folder of your own, such as Documents, and drop them from there.\n";
        case DropText::InUseAdvice:
            return russian ? "Закройте программу, в которой открыта карта (например, редактор карт),\n"
                             "и перетащите карту ещё раз.\n"
                           : "Close the program that has the map open (such as the map editor), then drop\n"
                             "the map again.\n";
        case DropText::DiskFullAdvice:
            return russian ? "Освободите место на диске или скопируйте карты на другой диск и\n"
                             "перетащите их оттуда.\n"
                           : "Free some space on the disk, or copy the maps to another disk and drop\n"
                             "them from there.\n";
        case DropText::KeptAdvice:
            return russian ? "Монстры, оставленные как были, не изменены: для их вида неизвестен\n"
                             "монстр нужного уровня. Чтобы изменить такого монстра, поменяйте его\n"
                             "уровень в редакторе карт: редактор сам подберёт нужного монстра.\n"
                           : "The monsters kept as they were are unchanged: no monster of their kind\n"
                             "is known at the level they would go to. To change one, set its level in\n"
                             "the map editor: the editor picks the right monster for that level.\n";
        case DropText::PressEnter:
            return russian ? "Нажмите Enter, чтобы закрыть это окно." : "Press Enter to close this window.";
    }
    return {};
}

std::string mapLine(const MapLine& line, DropLanguage language) {
    const bool russian = language == DropLanguage::Russian;
    const std::string map = std::string("  ").append(line.map);
    const std::string arrow = std::string("-> ").append(line.newMap).append(":");
    switch (line.fate) {
        case MapFate::Converted:
            return laidOut({map, arrow}, countsText(line.monsters, line.direction, language));
        case MapFate::CopiedUnchanged:
            return laidOut({map, arrow}, russian ? "секция юнитов не найдена, скопирована без изменений"
                                                 : "no units section found, copied unchanged");
        default: break;
    }
    std::string rest = russian ? "не преобразована, " : "not converted, ";
    rest += reasonText(line.fate, line.newMap, language);
    rest += unfinishedText(line.unfinished, line.newMap, language);
    return laidOut({map + ":"}, rest);
}

std::string listedLine(std::string_view map, DropLanguage) { return std::string("  ").append(map).append("\n"); }

std::string listedNoteLine(std::string_view map, ListedNote note, std::string_view madeFrom, DropLanguage language) {
    const bool russian = language == DropLanguage::Russian;
    const std::string head = std::string("  ").append(map).append(":");
    switch (note) {
        case ListedNote::InTemporaryFolder:
            return laidOut({head}, russian ? "во временной папке, преобразована не будет"
                                           : "in a temporary folder, will not be converted");
        case ListedNote::EarlierResult:
            return laidOut({head}, (russian ? "уже сделана из " : "made earlier from ") + std::string(madeFrom) +
                                       (russian ? ", пропускается" : ", left out"));
    }
    return head + "\n";
}

std::string folderNoteLine(std::string_view folder, FolderNote note, DropLanguage language) {
    const bool russian = language == DropLanguage::Russian;
    const std::string head = std::string(folder).append(":");
    switch (note) {
        case FolderNote::NoMaps:
            return laidOut({head}, russian ? "в этой папке нет карт (.alm)" : "no maps (.alm) in this folder");
        case FolderNote::MapsOnlyBelow:
            return laidOut({head}, russian ? "карты (.alm) есть только во вложенных папках"
                                           : "maps (.alm) only in its sub-folders");
    }
    return {};
}

std::string convertedCount(std::size_t converted, std::size_t of, DropLanguage language) {
    const bool russian = language == DropLanguage::Russian;
    return std::string(russian ? "Преобразовано карт: " : "Maps converted: ")
        .append(std::to_string(converted))
        .append(russian ? " из " : " of ")
        .append(std::to_string(of))
        .append(".\n");
}

std::string notStartedNote(std::size_t notStarted, std::string_view lastBegun, DropLanguage language) {
    const bool russian = language == DropLanguage::Russian;
    const std::string count = std::to_string(notStarted);
    const std::string last(lastBegun);
    if (last.empty()) {
        return russian ? "Остановлено: ни одна карта не обработана.\n" : "Stopped: no map was converted.\n";
    }
    if (russian) {
        return laidOut({"Остановлено:"}, "карты после " + last + " (" + count + " шт.) не обработаны") +
               "Перетащите те же карты ещё раз: сделанные сейчас будут пропущены.\n";
    }
    const std::string maps = notStarted == 1 ? "the map after " + last + " was not converted"
                                             : "the " + count + " maps after " + last + " were not converted";
    return laidOut({"Stopped:"}, maps) +
           "Drop the same maps again to convert them: those made now will be left out.\n";
}

std::size_t columnsOf(std::string_view utf8) {
    std::size_t columns = 0;
    for (const char c : utf8) {
        // Each character is counted once, by its first byte.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columns;
    }
    return columns;
}

}  // namespace kovastep
