/*
 * Keeps the drop mode's words in constexpr tables and hands them out as views. A lookup turns the
 * enum value into the row's index and the language into the column, so no search is made and the
 * order of the rows is part of the code's meaning; static_asserts hold each table to its enum
 * while compiling. Counted texts take one step more: numberForm chooses which of a row's three
 * forms fits the number. The views come back with {0} and {1} still in them, and filled then puts
 * in the names and numbers.
 */
#include "drop/drop_words.h"

namespace kovastep {

namespace {

using Row = std::array<std::string_view, kDropLanguages>;  // English, Russian

// A row together with the enum value it belongs to. Only the order checks read the name; word()
// goes by position alone, so a row in the wrong place would give another text's words if the
// checks did not stop it.
template <class Name>
struct Named {
    Name name;
    Row row;
};

// Rows in the order of their names: a row missing or out of place fails to
// compile.
template <class Name, std::size_t Size>
constexpr bool inOrder(const std::array<Named<Name>, Size>& rows) {
    // A row left out in the middle shifts the later ones, so their names no longer equal their
    // index. A row left out at the end leaves a value-initialised element whose name is 0, which
    // fails as well at any index but 0. With 16 places and 15 rows, index 15 would hold name 0.
    for (std::size_t i = 0; i < Size; ++i) {
        if (static_cast<std::size_t>(rows[i].name) != i) return false;
    }
    return true;
}

// No dashes or quotes beyond ASCII: code page 437 has no Cyrillic and 866 no
// typographic quotes or dashes. Each line within kLongestLine.
constexpr std::array<Named<DropText>, 16> kTexts = {{
    {DropText::FirstStart,
     {"To convert maps without a command prompt, drag maps or a folder of maps\n"
      "onto kovastep.exe, then type + or - and press Enter. The new maps appear\n"
      "beside the old ones. Copy the game's own maps to a folder of yours first:\n"
      "kovastep cannot write to the game's folder.\n",
      "Чтобы преобразовать карты без командной строки, перетащите карты или папку\n"
      "с картами на kovastep.exe, затем введите + или - и нажмите Enter. Новые\n"
      "карты появятся рядом со старыми. Карты самой игры сначала скопируйте в\n"
      "свою папку: в папку игры kovastep писать не может.\n"}},
    {DropText::MapsHeading, {"Maps to convert:\n", "Карты для преобразования:\n"}},
    {DropText::SubFoldersNotSearched,
     {"Sub-folders are not searched: drop the folders that hold the maps.\n",
      "Вложенные папки не просматриваются: перетащите на программу сами папки\n"
      "с картами.\n"}},
    {DropText::TemporaryFolderAdvice,
     {"Maps in a temporary folder were opened straight from an archive, and new\n"
      "maps there would be lost. Extract the archive first (\"Extract All\"), then\n"
      "drop the maps from the extracted folder.\n",
      "Карты во временной папке открыты прямо из архива, и новые карты там\n"
      "пропали бы. Сначала извлеките архив (\"Извлечь все\"), затем перетащите\n"
      "карты из извлечённой папки.\n"}},
    {DropText::EarlierResultsAdvice,
     {"Maps this program made earlier from other maps of the list are left out.\n"
      "To convert one of them again, drop it on its own.\n",
      "Карты, которые программа уже сделала из других карт этого списка,\n"
      "пропускаются. Чтобы преобразовать такую карту ещё раз, перетащите её\n"
      "отдельно.\n"}},
    {DropText::Question,
     {"Raise (+) or lower (-) every monster's level? Type + or - and press Enter: ",
      "Повысить (+) или понизить (-) уровень каждого монстра?\n"
      "Введите + или - и нажмите Enter: "}},
    {DropText::NothingConverted, {"Nothing was converted.\n", "Ничего не преобразовано.\n"}},
    {DropText::NoMaps, {"There are no maps to convert.\n", "Карт для преобразования нет.\n"}},
    {DropText::NoneConvertible,
     {"None of the listed maps can be converted.\n", "Ни одну из этих карт преобразовать нельзя.\n"}},
    {DropText::FailuresHeading, {"Not converted:\n", "Не преобразованы:\n"}},
    {DropText::ProgramFilesAdvice,
     {"Only an administrator may write to folders under Program Files. Copy the\n"
      "maps to a folder of your own, such as Documents, and drop them from there.\n",
      "Писать в папки внутри Program Files может только администратор.\n"
      "Скопируйте карты в свою папку, например в Документы, и перетащите\n"
      "их оттуда.\n"}},
    {DropText::NotWritableAdvice,
     {"This program is not allowed to write to that folder. It may be on a CD, a\n"
      "write-protected memory stick or a read-only share. Copy the maps to a\n"
      "folder of your own, such as Documents, and drop them from there.\n",
      "Программе нельзя писать в эту папку. Она может быть на компакт-диске, на\n"
      "флешке с защитой от записи или в общей папке только для чтения. Скопируйте\n"
      "карты в свою папку, например в Документы, и перетащите их оттуда.\n"}},
    {DropText::InUseAdvice,
     {"Close the program that has the map open (such as the map editor), then drop\n"
      "the map again.\n",
      "Закройте программу, в которой открыта карта (например, редактор карт),\n"
      "и перетащите карту ещё раз.\n"}},
    {DropText::DiskFullAdvice,
     {"Free some space on the disk, or copy the maps to another disk and drop\n"
      "them from there.\n",
      "Освободите место на диске или скопируйте карты на другой диск и\n"
      "перетащите их оттуда.\n"}},
    {DropText::KeptAdvice,
     {"kovastep kept some monsters as they were: no monster of their kind is known\n"
      "at the level they would go to. To change one, set its level in the map\n"
      "editor: the editor picks the right monster for that level.\n",
      "Некоторых монстров kovastep оставил такими, как были: для их вида неизвестен\n"
      "монстр нужного уровня. Чтобы изменить такого монстра, поменяйте его\n"
      "уровень в редакторе карт: редактор сам подберёт нужного монстра.\n"}},
    {DropText::PressEnter, {"Press Enter to close this window.", "Нажмите Enter, чтобы закрыть это окно."}},
}};
// Row i has name i, and the last row is PressEnter, value 15 of 16 rows: together this proves a
// row for every value from 0 to 15. A new last text needs its row, a larger array size and its
// name here in the same change.
static_assert(inOrder(kTexts) && kTexts.back().name == DropText::PressEnter);

// Most rows are pieces of a line and carry no line end; MapsConverted, StoppedNoMap and
// StoppedAgain are whole lines and do. Spaces and commas at the edges belong to the joins: "not
// converted, " is made for a reason to follow it, and ", the unfinished new map was removed" to
// follow other words. The Russian OriginalUnreadable names its map twice, which works because
// filled replaces every {0} it meets.
constexpr std::array<Named<Phrase>, 19> kPhrases = {{
    {Phrase::OneLevelUp, {"one level up", "на уровень выше"}},
    {Phrase::OneLevelDown, {"one level down", "на уровень ниже"}},
    {Phrase::AlreadyAtTop, {"already at level 4", "уже на 4-м уровне"}},
    {Phrase::AlreadyAtBottom, {"already at level 1", "уже на 1-м уровне"}},
    {Phrase::NoMonsters, {"no monsters in the units section", "в секции юнитов нет монстров"}},
    {Phrase::LevelsJoin, {" or ", " и "}},
    {Phrase::CopiedUnchanged,
     {"no units section found, copied unchanged", "секция юнитов не найдена, карта скопирована без изменений"}},
    {Phrase::NotConverted, {"not converted, ", "не преобразована, "}},
    {Phrase::UnfinishedRemoved, {", the unfinished new map was removed", ", недописанная новая карта удалена"}},
    {Phrase::UnfinishedLeft, {", delete the unfinished {0}", ", удалите недописанную {0}"}},
    {Phrase::InTemporaryFolder,
     {"in a temporary folder, will not be converted", "во временной папке, преобразована не будет"}},
    {Phrase::MadeEarlierFrom, {"made earlier from {0}, left out", "уже сделана из {0}, пропускается"}},
    {Phrase::OriginalUnreadable,
     {"may have been made from {0}, which could not be read: close the program that has it open, then drop again",
      "возможно, сделана из {0}, но прочитать {0} не удалось: закройте программу, в которой открыта эта карта, и "
      "перетащите карты ещё раз"}},
    {Phrase::NoMapsInFolder, {"no maps (.alm) in this folder", "в этой папке нет карт (.alm)"}},
    {Phrase::MapsOnlyBelow, {"maps (.alm) only in its sub-folders", "карты (.alm) есть только во вложенных папках"}},
    {Phrase::MapsConverted, {"Maps converted: {0} of {1}.\n", "Преобразовано карт: {0} из {1}.\n"}},
    {Phrase::StoppedNoMap, {"Stopped: no map was converted.\n", "Остановлено: ни одна карта не преобразована.\n"}},
    {Phrase::Stopped, {"Stopped:", "Остановлено:"}},
    {Phrase::StoppedAgain,
     {"Drop the same maps again to convert them: those made now will be left out.\n",
      "Перетащите те же карты ещё раз: сделанные сейчас будут пропущены.\n"}},
}};
// StoppedAgain is value 18 of 19 rows, so word() has a row for each phrase up to it.
static_assert(inOrder(kPhrases) && kPhrases.back().name == Phrase::StoppedAgain);

// Why a map was not converted; {0} is its new map's name.
constexpr std::array<Named<MapFate>, 25> kReasons = {{
    {MapFate::Converted, {"", ""}},
    {MapFate::CopiedUnchanged, {"", ""}},
    {MapFate::NotAMap, {"this file is not a map", "файл не является картой"}},
    {MapFate::EmptyFile, {"an empty file", "файл пустой"}},
    {MapFate::NotSupported, {"this map format is not supported", "формат карты не поддерживается"}},
    {MapFate::MapGone, {"it is no longer there (moved or deleted)", "её больше нет на месте (перемещена или удалена)"}},
    {MapFate::MapInUse, {"another program has it open", "она открыта в другой программе"}},
    {MapFate::MapNotReadable, {"no permission to read it", "нет права её читать"}},
    {MapFate::MapCanNotOpen, {"it could not be opened", "её не удалось открыть"}},
    {MapFate::CanNotRead, {"it could not be read in full", "её не удалось прочитать целиком"}},
    {MapFate::NameTaken, {"the name {0} was taken in the meantime", "имя {0} тем временем оказалось занято"}},
    {MapFate::FolderNotWritable, {"no permission to write to this folder", "нет права записи в эту папку"}},
    {MapFate::ProgramFilesNotWritable, {"no permission to write to this folder", "нет права записи в эту папку"}},
    {MapFate::DiskFull, {"the disk is full", "диск заполнен"}},
    {MapFate::FolderMissing, {"the folder is no longer there", "папки больше нет"}},
    {MapFate::CanNotCreate, {"the new map {0} could not be created", "не удалось создать новую карту {0}"}},
    {MapFate::WriteFailed, {"the new map could not be written in full", "новую карту не удалось записать полностью"}},
    {MapFate::InTemporaryFolder,
     {"it is in a temporary folder (opened straight from an archive)",
      "она во временной папке (открыта прямо из архива)"}},
    {MapFate::OriginalUnreadable,
     {"it may have been made from a map that could not be read", "возможно, она сделана из карты, которую не удалось прочитать"}},
    {MapFate::NameTooLong,
     {"the new name {0} would be too long: rename the map shorter, or move it to a shorter folder",
      "новое имя {0} было бы слишком длинным: сократите имя карты или перенесите её в папку с путём покороче"}},
    {MapFate::NoFreeName, {"every name for its new map, up to (9999), is taken", "заняты все имена для новой карты, вплоть до (9999)"}},
    {MapFate::DeviceName,
     {"Windows keeps this name for a device: rename the map", "Windows считает это имя именем устройства: переименуйте карту"}},
    {MapFate::ZipArchive,
     {"this is a zip archive: extract it first (\"Extract All\"), then drop the maps",
      "это zip-архив: сначала извлеките его (\"Извлечь все\"), затем перетащите карты"}},
    {MapFate::Stopped, {"the run was stopped", "преобразование остановлено"}},
    // Told of together, after the count: no line of its own.
    {MapFate::NotStarted, {"", ""}},
}};
// NotStarted is value 24 of 25 rows. Every fate needs a row even where it has no reason to tell or
// shares its wording, as FolderNotWritable and ProgramFilesNotWritable do: a row dropped as a
// duplicate would shift all those below it.
static_assert(inOrder(kReasons) && kReasons.back().name == MapFate::NotStarted);

// One row a form: one, few, many.
struct CountedRows {
    // Read by countedInOrder only; the lookup goes by the row's position.
    Counted name;
    // Indexed by the value of NumberForm: 0 is One, 1 is Few, 2 is Many. No static_assert compares
    // this order, so a change to NumberForm has to be made in each row too. English never gets Few
    // from numberForm, and its middle form repeats the last.
    std::array<Row, 3> forms;
};

// KeptAtLevel and KeptAtLevels differ in how many levels are named, while the form within each
// follows the count of monsters, so the two numbers vary apart from each other. The English words
// are the same in both, the Russian ones are not. In NotConvertedAfter the English One form leaves
// out {1}, as it is used for 1 alone; the Russian One form has to keep it, since it serves 21 and
// 101 as well.
constexpr std::array<CountedRows, 5> kCounted = {{
    {Counted::Monsters, {{{"monster", "монстр"}, {"monsters", "монстра"}, {"monsters", "монстров"}}}},
    {Counted::KeptAtLevel,
     {{{"kept: no level {0} known for its kind", "оставлен как был: для его вида неизвестен уровень {0}"},
       {"kept: no level {0} known for their kind", "оставлены как были: для их вида неизвестен уровень {0}"},
       {"kept: no level {0} known for their kind", "оставлены как были: для их вида неизвестен уровень {0}"}}}},
    {Counted::KeptAtLevels,
     {{{"kept: no level {0} known for its kind", "оставлен как был: для его вида неизвестны уровни {0}"},
       {"kept: no level {0} known for their kind", "оставлены как были: для их вида неизвестны уровни {0}"},
       {"kept: no level {0} known for their kind", "оставлены как были: для их вида неизвестны уровни {0}"}}}},
    {Counted::CutShort,
     {{{"unit record without its closing mark", "запись юнита без завершающей метки"},
       {"unit records without their closing mark", "записи юнитов без завершающей метки"},
       {"unit records without their closing mark", "записей юнитов без завершающей метки"}}}},
    {Counted::NotConvertedAfter,
     {{{"the map after {0} was not started", "{1} карта после {0} не начата"},
       {"the {1} maps after {0} were not started", "{1} карты после {0} не начаты"},
       {"the {1} maps after {0} were not started", "{1} карт после {0} не начаты"}}}},
}};

// The same check as inOrder, written again because inOrder takes arrays of Named only and a
// CountedRows holds three rows instead of one.
constexpr bool countedInOrder() {
    for (std::size_t i = 0; i < kCounted.size(); ++i) {
        if (static_cast<std::size_t>(kCounted[i].name) != i) return false;
    }
    return true;
}
// NotConvertedAfter is value 4 of 5 rows, so every Counted value has its forms.
static_assert(countedInOrder() && kCounted.back().name == Counted::NotConvertedAfter);

// Stays within a Row because the header ties the last language to kDropLanguages. When a language
// is added, each row needs its words: a row with too few still compiles, with an empty view in the
// new column, as the order checks look at names and not at words.
constexpr std::size_t column(DropLanguage language) { return static_cast<std::size_t>(language); }

}  // namespace

// Chooses the grammatical form for a count, 0 included, which is Many in both languages. The
// switch has no default, so a compiler that warns of unhandled enum values can point here when a
// language is added.
NumberForm numberForm(std::uint64_t count, DropLanguage language) {
    switch (language) {
        case DropLanguage::English: return count == 1 ? NumberForm::One : NumberForm::Many;
        case DropLanguage::Russian: {
            // The last digit decides the form, except that numbers ending in 11 to 14 are Many
            // whatever their last digit says; hence both remainders.
            const std::uint64_t lastTwo = count % 100, last = count % 10;
            // 21 and 101 end in 1 and are One; 11 and 111 leave 11 as their last two digits and
            // fall through to Many.
            if (last == 1 && lastTwo != 11) return NumberForm::One;
            // 23 has last digit 3 and last two 23, so it is Few; 13 and 112 have 13 and 12 as
            // their last two and go on to Many.
            if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return NumberForm::Few;
            return NumberForm::Many;
        }
    }
    // Reached only by a value that is none of the enumerators, since both cases return. Many is a
    // form every counted row has.
    return NumberForm::Many;
}

// The view points into a string literal, so it stays valid for the whole run and may be kept
// without a copy. The index is not checked here: the static_assert after the table covers the
// enumerators, and a value cast from some other number would read past the end.
std::string_view word(DropText text, DropLanguage language) {
    return kTexts[static_cast<std::size_t>(text)].row[column(language)];
}

std::string_view word(Phrase phrase, DropLanguage language) {
    return kPhrases[static_cast<std::size_t>(phrase)].row[column(language)];
}

// NameTaken, CanNotCreate and NameTooLong come back with {0} still in them, so a reason has to go
// through filled with the new map's name before it is shown.
std::string_view word(MapFate fate, DropLanguage language) {
    return kReasons[static_cast<std::size_t>(fate)].row[column(language)];
}

// The count only chooses the form and is not written into the text. Monsters with 22 in Russian
// gives Few and so "монстра"; in English the same count gives Many and "monsters".
std::string_view word(Counted counted, std::uint64_t count, DropLanguage language) {
    const auto form = static_cast<std::size_t>(numberForm(count, language));
    return kCounted[static_cast<std::size_t>(counted)].forms[form][column(language)];
}

// Works in one pass and does not look again at what it has put in, so a map whose own name
// contains "{1}" keeps that name as it is. "Maps converted: {0} of {1}." with "2" and "3" becomes
// "Maps converted: 2 of 3."
std::string filled(std::string_view text, std::string_view first, std::string_view second) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The length is tested before text[i + 2] is read, so a brace near the end is copied as an
        // ordinary character, and so is a mark such as {2}. Going byte by byte does not harm
        // Cyrillic: in UTF-8 no byte of a longer character equals an ASCII brace.
        if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && (text[i + 1] == '0' || text[i + 1] == '1')) {
            // The conditional is worked out before the append. Where the caller gives no second
            // text, {1} turns into nothing.
            out += text[i + 1] == '0' ? first : second;
            // Two here and one from the loop step over the three characters of the mark.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace kovastep
