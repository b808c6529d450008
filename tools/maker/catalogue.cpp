// The builder's texts in both languages. This file is UTF-8 and compiled as UTF-8 in and out
// (see tools/maker/CMakeLists.txt), so the accents below are the bytes the console receives.
// A new message: its id in catalogue.h, then one line here with both languages; the tests
// refuse an entry that lacks one, or whose languages do not take the same placeholders.
// Field names ("question 3 answer") and the source's own words ("show-text", [quiz]) stay as
// the source writes them, in both languages.
#include "tools/maker/catalogue.h"

#include <atomic>

namespace lumio::maker {

namespace {

using M = MessageId;

// An entry's position must equal the numeric value of its id, since textWith uses the id as an
// index. One entry left out or moved therefore breaks the lookup of the entries it displaces too,
// not just its own. Each row holds the id, the English text, then the French. {1} to {9} stand for
// arguments by position, so a language may reorder or repeat them, as SrcMisnamed does with {3}.
// Spaces and line ends are part of a text: the summary labels are padded to put their values in
// one column, and those lines carry their own "\n".
const std::vector<CatalogueEntry> kEntries = {
    {M::SeverityError, "error", "erreur"},
    {M::SeverityWarning, "warning", "avertissement"},
    {M::SeverityNote, "note", "remarque"},
    {M::CountQuestionOne, "{1} question", "{1} question"},
    {M::CountQuestionMany, "{1} questions", "{1} questions"},
    {M::CountErrorOne, "{1} error", "{1} erreur"},
    {M::CountErrorMany, "{1} errors", "{1} erreurs"},
    {M::CountWarningOne, "{1} warning", "{1} avertissement"},
    {M::CountWarningMany, "{1} warnings", "{1} avertissements"},
    {M::CountNoteOne, "{1} note", "{1} remarque"},
    {M::CountNoteMany, "{1} notes", "{1} remarques"},
    {M::CountByteOne, "{1} byte", "{1} octet"},
    {M::CountByteMany, "{1} bytes", "{1} octets"},
    {M::CountCodeOne, "{1} code", "{1} code"},
    {M::CountCodeMany, "{1} codes", "{1} codes"},
    {M::DidYouMean, " (did you mean '{1}'?)", " (vouliez-vous écrire '{1}' ?)"},

    {M::HelpApp, "lumio-maker: builds quiz executables from quiz sources, and back",
     "lumio-maker : fait d'une source de quiz un quiz à ouvrir (.exe), et l'inverse"},
    {M::HelpFooter,
     "See 'lumio-maker help COMMAND' for one command; quiz-format.txt, beside lumio-maker.exe, "
     "describes the source format.",
     "Voir 'lumio-maker help COMMANDE' pour une commande ; LISEZMOI.txt, à côté de "
     "lumio-maker.exe, explique comment écrire la source d'un quiz."},
    {M::HelpFlag, "print this help message and exit", "afficher cette aide et finir"},
    {M::OptQuiet, "print only errors and warnings", "n'afficher que les erreurs et les avertissements"},
    {M::OptVersion, "print the version of lumio-maker and of the player inside",
     "afficher la version de lumio-maker et celle du lecteur qu'il contient"},
    {M::CmdBuild, "make a quiz executable from a quiz source", "faire le quiz (.exe) d'une source"},
    {M::ArgSource, "the quiz source (.toml)", "la source du quiz (.toml)"},
    {M::OptOutput, "the quiz executable to write (.exe); without it, NAME.exe beside the source",
     "le quiz à écrire (.exe) ; sans cette option, NOM.exe à côté de la source"},
    {M::OptPlayer, "build on this player executable instead of the one inside",
     "construire sur ce lecteur au lieu de celui que lumio-maker contient"},
    {M::OptForce, "replace an existing file that is not a quiz executable",
     "remplacer un fichier existant qui n'est pas un quiz"},
    {M::OptKeepOriginals, "store the pictures as given, not fitted to the question box ahead of time",
     "garder les images telles quelles, sans les ajuster d'avance au cadre de la question"},
    {M::CmdPreview, "build a quiz into a temporary folder and open it",
     "construire le quiz dans un dossier temporaire et l'ouvrir"},
    {M::CmdUnpack, "write the source and media of a quiz executable",
     "écrire la source et les images ou sons d'un quiz (.exe)"},
    {M::ArgExecutable, "the quiz executable", "le quiz (.exe)"},
    {M::OptUnpackOutput, "the folder to write into", "le dossier où écrire"},
    {M::OptUnpackForce, "replace files of the same names in the folder",
     "remplacer les fichiers de mêmes noms dans le dossier"},
    {M::CmdCheck, "validate a source or an executable and print a summary",
     "vérifier une source ou un quiz (.exe) et en afficher le résumé"},
    {M::ArgQuiz, "the quiz source (.toml) or quiz executable", "la source du quiz (.toml) ou le quiz (.exe)"},
    {M::OptCheckKeepOriginals, "check as for build --keep-originals: the pictures as given, not fitted",
     "vérifier comme pour build --keep-originals : les images telles quelles, non ajustées"},
    {M::CmdTry, "print the verdict the player gives to a typed answer",
     "afficher le verdict que le lecteur donne à une réponse tapée"},
    {M::ArgQuestion, "the question number, from 1", "le numéro de la question, à partir de 1"},
    {M::ArgTyped, "the typed answer", "la réponse tapée"},
    {M::OptBox, "the answer box, 1 or 2", "la case de réponse, 1 ou 2"},
    {M::CmdHelp, "describe lumio-maker or one of its commands", "décrire lumio-maker ou l'une de ses commandes"},
    {M::ArgCommand, "the command to describe", "la commande à décrire"},
    {M::LabelUsage, "Usage", "Utilisation"},
    {M::LabelOptionsBadge, "OPTIONS", "OPTIONS"},
    {M::LabelCommandBadge, "SUBCOMMAND", "COMMANDE"},
    {M::LabelPositionals, "Positionals", "Arguments"},
    {M::LabelOptions, "Options", "Options"},
    {M::LabelCommands, "Subcommands", "Commandes"},
    {M::LabelRequired, "REQUIRED", "OBLIGATOIRE"},
    {M::TypeText, "TEXT", "TEXTE"},
    {M::TypeInt, "INT", "NOMBRE"},
    {M::NotACommand, "'{1}' is not a command{2}", "'{1}' n'est pas une commande{2}"},
    {M::NotACommandListed,
     "'{1}' is not a command{2}; the commands are build, preview, unpack, check and try (see 'lumio-maker help')",
     "'{1}' n'est pas une commande{2} ; les commandes sont build, preview, unpack, check et try "
     "(voir 'lumio-maker help')"},
    {M::UsageMistake, "{1} (see 'lumio-maker help')", "{1} (voir 'lumio-maker help')"},
    {M::UsageMistakeOf, "{1} (see 'lumio-maker help {2}')", "{1} (voir 'lumio-maker help {2}')"},
    // The command-line library's own words, as it says them in English and as they are said
    // in French.
    {M::UsageRequired, "{1} is required", "il manque {1}"},
    {M::UsageNotExpected, "The following argument was not expected: {1}", "argument inattendu : {1}"},
    {M::ExplorerUsage,
     "lumio-maker makes a quiz from its source, a .toml file.\n"
     "\n"
     "To build a quiz, drag its .toml file onto lumio-maker.exe in Explorer and drop\n"
     "it there: the quiz, NAME.exe, is written beside the .toml file.\n"
     "\n"
     "README.txt, beside lumio-maker.exe, tells how to make a quiz.\n"
     "In a command prompt, 'lumio-maker help' lists every command.\n",
     "lumio-maker fait un quiz à partir de sa source, un fichier .toml.\n"
     "\n"
     "Pour construire un quiz, faites glisser son fichier .toml sur lumio-maker.exe\n"
     "dans l'Explorateur et lâchez-le : le quiz, NOM.exe, est écrit à côté du\n"
     "fichier .toml.\n"
     "\n"
     "LISEZMOI.txt, à côté de lumio-maker.exe, explique comment faire un quiz.\n"
     "Dans une invite de commandes, 'lumio-maker help' donne toutes les commandes.\n"},
    {M::PressAKey, "Press a key to close this window.", "Appuyez sur une touche pour fermer cette fenêtre."},
    {M::VersionNoPlayer, " (no player inside: build with --player PATH)",
     " (sans lecteur : construire avec --player CHEMIN)"},
    {M::VersionPlayer, " (player {1})", " (lecteur {1})"},
    {M::VersionPlayerUnknown, " (player of unknown version)", " (lecteur de version inconnue)"},

    {M::OutputIsSource,
     "this is the quiz source: building would replace it with the executable; write the executable "
     "elsewhere, e.g. -o {1}.exe",
     "c'est la source du quiz : la construction la remplacerait par le quiz ; écrivez le quiz "
     "ailleurs, par exemple -o {1}.exe"},
    {M::OutputIsMedia, "'{1}' is also the output (-o): building would replace it; write the executable elsewhere",
     "'{1}' est aussi le fichier à écrire (-o) : la construction le remplacerait ; écrivez le quiz ailleurs"},
    {M::OutputIsPlayer,
     "this is the player to build on (--player): building would replace it; write the executable elsewhere",
     "c'est le lecteur sur lequel construire (--player) : la construction le remplacerait ; écrivez "
     "le quiz ailleurs"},
    {M::OutputIsFolder, "this is a folder; give the executable's file name, e.g. -o {1}",
     "c'est un dossier ; donnez le nom du quiz à écrire, par exemple -o {1}"},
    {M::OutputFolderIsFile, "'{1}' is a file, not a folder; create it first, or write the executable elsewhere",
     "'{1}' est un fichier, pas un dossier ; créez d'abord le dossier, ou écrivez le quiz ailleurs"},
    {M::OutputFolderMissing,
     "the folder '{1}' does not exist; create it first, or write the executable elsewhere",
     "le dossier '{1}' n'existe pas ; créez-le d'abord, ou écrivez le quiz ailleurs"},
    {M::OutputIsOtherFile,
     "exists and is not a quiz executable: building would replace it; choose another name, or add "
     "--force to replace it",
     "existe déjà et n'est pas un quiz : la construction le remplacerait ; choisissez un autre nom, "
     "ou ajoutez --force pour le remplacer"},
    {M::OutputNotExe, "the name does not end in .exe: Windows opens a quiz only by such a name",
     "le nom ne finit pas par .exe : Windows n'ouvre un quiz que sous un tel nom"},
    {M::NotWritten, "{1} was not written", "{1} n'a pas été écrit"},
    {M::NothingOpened, "nothing was opened", "rien n'a été ouvert"},
    {M::Outcome, "{1} ({2})", "{1} ({2})"},
    {M::PlayerUnreadable, "cannot read the player: {1}", "impossible de lire le lecteur : {1}"},
    {M::PlayerNotProgram, "is not a program: --player names a player executable (lumio.exe)",
     "n'est pas un programme : --player désigne un lecteur (lumio.exe)"},
    {M::NoPlayerCarried, "this lumio-maker carries no player; give one with --player PATH",
     "ce lumio-maker ne contient pas de lecteur ; donnez-en un avec --player CHEMIN"},
    {M::CannotWriteInFolder, "cannot write in the folder '{1}': {2}",
     "impossible d'écrire dans le dossier '{1}' : {2}"},
    {M::StalePlayer,
     "the player {1} already holds a quiz whose resources cannot be removed here; build on a player "
     "without a quiz",
     "le lecteur {1} contient déjà un quiz dont les ressources ne peuvent pas être retirées ici ; "
     "construisez sur un lecteur sans quiz"},
    {M::Wrote, "wrote {1}", "{1} écrit"},
    {M::WroteQuestions, "wrote {1} ({2})", "{1} écrit ({2})"},
    {M::NoTemporaryFolder, "cannot find the temporary folder: {1}",
     "impossible de trouver le dossier temporaire : {1}"},
    {M::CannotMakeTemporaryFolder, "cannot make a temporary folder in '{1}': {2}",
     "impossible de créer un dossier temporaire dans '{1}' : {2}"},
    {M::CannotStartQuiz, "cannot start the quiz: {1}", "impossible de lancer le quiz : {1}"},
    {M::PreviewOpened, "opened {1} ({2}); close the quiz window to end the preview",
     "{1} ouvert ({2}) ; fermez la fenêtre du quiz pour finir l'aperçu"},
    {M::TemporaryNotRemoved, "the temporary folder could not be removed: {1}",
     "le dossier temporaire n'a pas pu être supprimé : {1}"},
    {M::PreviewClosed, "preview closed; its temporary files are removed",
     "aperçu fermé ; ses fichiers temporaires sont supprimés"},
    {M::UnpackWouldReplace,
     "exists already: unpacking would replace it; choose another folder, or add --force to replace it",
     "existe déjà : le déballage le remplacerait ; choisissez un autre dossier, ou ajoutez --force "
     "pour le remplacer"},
    {M::UnpackIntoFile, "is a file, not a folder; give a folder to write into",
     "est un fichier, pas un dossier ; donnez un dossier où écrire"},
    {M::CannotCreateFolder, "cannot create the folder: {1}", "impossible de créer le dossier : {1}"},
    {M::UnpackNoCodes, "it has no code lines (PATCH 105)", "il n'a pas de lignes de code (PATCH 105)"},
    {M::CheckPacked, "content:     {1} packed, codes {2} packed\n",
     "contenu :    {1} une fois compressé, codes {2} une fois compressés\n"},
    {M::CheckOk, "ok: {1}", "ok : {1}"},
    {M::CheckNoWarnings, "no warnings", "aucun avertissement"},
    {M::TryNoQuestion, "question {1} does not exist; the quiz has {2}", "la question {1} n'existe pas ; le quiz a {2}"},
    {M::TryNoQuestionRange, "question {1} does not exist; the quiz has {2}, 1 to {3}",
     "la question {1} n'existe pas ; le quiz a {2}, de 1 à {3}"},
    {M::TryOneBox, "--box 2: this quiz has one answer per question", "--box 2 : ce quiz a une réponse par question"},
    {M::TryTypedAnswer, "the typed answer {1}", "la réponse tapée {1}"},

    {M::SrcUnknownField, "unknown field '{1}'{2}", "champ inconnu '{1}'{2}"},
    {M::SrcRemoveLine, "{1}; remove this line", "{1} ; supprimez cette ligne"},
    {M::SrcCodeLineBreak, "contains a line break; a code is one line",
     "contient un saut de ligne ; un code tient sur une ligne"},
    {M::SrcTextLineBreak, "contains a line break; a text is one line",
     "contient un saut de ligne ; un texte tient sur une ligne"},
    {M::SrcNul, "contains the character U+0000, which would end the text",
     "contient le caractère U+0000, qui finirait le texte"},
    {M::SrcBar, "contains '|', which the quiz content uses to end its texts",
     "contient '|', que le contenu du quiz utilise pour finir ses textes"},
    {M::SrcTooLong, "is {1} bytes long in Windows-1252; the player keeps at most {2}",
     "fait {1} octets en Windows-1252 ; le lecteur en garde au plus {2}"},
    {M::SrcMissing, "is missing", "manque"},
    {M::SrcNotText, "must be a text in double quotes", "doit être un texte entre guillemets droits (\"...\")"},
    {M::SrcChoiceIs, "is \"{1}\"; it must be one of {2}", "vaut \"{1}\" ; il doit valoir l'un de {2}"},
    {M::SrcChoiceMust, "must be one of {1}", "doit valoir l'un de {1}"},
    {M::SrcNotFileName, "must be a file name in double quotes",
     "doit être un nom de fichier entre guillemets droits (\"...\")"},
    {M::SrcCannotRead, "cannot read '{1}': {2}", "impossible de lire '{1}' : {2}"},
    {M::SrcFileEmpty, "the file '{1}' is empty", "le fichier '{1}' est vide"},
    {M::SrcMisnamed, "the file '{1}' is named like {2} but holds {3} data; it is stored as {3}",
     "le fichier '{1}' est nommé comme du {2} mais contient du {3} ; il est gardé comme du {3}"},
    {M::SrcTextQuizReveals,
     "a text quiz reveals nothing when a question is solved (its rows have no place for a reveal text "
     "or a picture); remove this line",
     "un quiz de textes ne révèle rien quand une question est résolue (ses lignes n'ont de place ni "
     "pour un texte révélé ni pour une image) ; supprimez cette ligne"},
    {M::SrcAnswersRange, "must be 1 or 2 (answer boxes per question)",
     "doit valoir 1 ou 2 (cases de réponse par question)"},
    {M::SrcTextQuizOneAnswer,
     "a text quiz has one answer per question: the player lays it out with one box per question",
     "un quiz de textes a une réponse par question : le lecteur le présente avec une case par question"},
    {M::SrcCaptionsUnshown, "captions are shown only beside two answer boxes (answers = 2)",
     "les légendes ne s'affichent qu'à côté de deux cases de réponse (answers = 2)"},
    {M::SrcCaptionsTwo, "must be two texts: [\"first box\", \"second box\"]",
     "doit être deux textes : [\"première case\", \"seconde case\"]"},
    {M::SrcColour, "must be a colour written \"#rrggbb\", e.g. \"#5a5f96\"",
     "doit être une couleur écrite \"#rrvvbb\", par exemple \"#5a5f96\""},
    {M::SrcFirstByte, "must be a number from 0 to 255", "doit être un nombre de 0 à 255"},
    {M::SrcCodesList, "must be a list of texts, one per question", "doit être une liste de textes, un par question"},
    {M::SrcPromptPicture, "only a text quiz shows prompts; a picture quiz shows the question's picture instead",
     "seul un quiz de textes affiche des énoncés ; un quiz d'images montre à la place l'image de la question"},
    {M::SrcPromptAudio, "only a text quiz shows prompts; an audio quiz shows play and stop buttons instead",
     "seul un quiz de textes affiche des énoncés ; un quiz de sons montre à la place des boutons lecture et arrêt"},
    {M::SrcPromptVideo, "only a text quiz shows prompts; a video quiz shows play and stop buttons instead",
     "seul un quiz de textes affiche des énoncés ; un quiz de vidéos montre à la place des boutons lecture et "
     "arrêt"},
    {M::SrcWriteAnswer, "this quiz has one answer per question: write answer = \"...\"",
     "ce quiz a une réponse par question : écrivez answer = \"...\""},
    {M::SrcWriteAnswers, "this quiz has two answers per question: write answers = [\"first\", \"second\"]",
     "ce quiz a deux réponses par question : écrivez answers = [\"première\", \"seconde\"]"},
    {M::SrcAnswersTwo, "must be two texts: [\"first\", \"second\"]",
     "doit être deux textes : [\"première\", \"seconde\"]"},
    {M::SrcTextQuizNoReveal, "a text quiz shows no reveal texts (its rows have no place for them)",
     "un quiz de textes n'affiche pas de textes révélés (ses lignes n'ont pas de place pour eux)"},
    {M::SrcRevealNeedsMode,
     "reveal texts are shown only with [quiz] reveal = \"show-text\", \"show-text-and-swap-picture\" or "
     "\"show-all-at-end\"",
     "les textes révélés ne s'affichent qu'avec [quiz] reveal = \"show-text\", "
     "\"show-text-and-swap-picture\" ou \"show-all-at-end\""},
    {M::SrcNotPicture, "the file '{1}' is not a JPEG, BMP, GIF or PNG picture",
     "le fichier '{1}' n'est pas une image JPEG, BMP, GIF ou PNG"},
    {M::SrcPictureTooLarge,
     "the file '{1}' is {2} x {3} pixels, more than the {4} million pixels a picture may have; make it smaller "
     "in a picture program",
     "le fichier '{1}' fait {2} x {3} pixels, plus que les {4} millions de pixels permis pour une image ; "
     "réduisez-la dans un logiciel d'images"},
    {M::KeptPicturesTooLarge,
     "with --keep-originals the pictures come to more than {1} MB with this one, more than the builder can "
     "store as given; build without --keep-originals to store them fitted",
     "avec --keep-originals, les images dépassent {1} Mo avec celle-ci, plus que le constructeur ne peut en "
     "garder telles quelles ; construisez sans --keep-originals pour les garder ajustées"},
    {M::SrcDamagedPng,
     "the file '{1}' is a damaged PNG picture that the player cannot show; save it again from a picture program",
     "le fichier '{1}' est une image PNG abîmée que le lecteur ne peut pas afficher ; enregistrez-la à "
     "nouveau depuis un logiciel d'images"},
    {M::SrcPictureUndecodable,
     "the file '{1}' begins as a {2} picture, but the player cannot show it (it is damaged, or of a kind "
     "Windows does not read); save it again from a picture program",
     "le fichier '{1}' commence comme une image {2}, mais le lecteur ne peut pas l'afficher (elle est "
     "abîmée, ou d'un genre que Windows ne lit pas) ; enregistrez-la à nouveau depuis un logiciel d'images"},
    {M::SrcPictureMissing, "is missing: a picture quiz shows one picture per question",
     "manque : un quiz d'images montre une image par question"},
    {M::SrcSolvedNeverShown,
     "solved pictures are shown only with [quiz] reveal = \"swap-picture\" or "
     "\"show-text-and-swap-picture\"; with \"{1}\" the player never shows it",
     "les images de réponse ne s'affichent qu'avec [quiz] reveal = \"swap-picture\" ou "
     "\"show-text-and-swap-picture\" ; avec \"{1}\" le lecteur ne la montre jamais"},
    {M::SrcClipsBelong, "clips belong in an audio or video quiz", "les clips vont dans un quiz de sons ou de vidéos"},
    {M::SrcPicturesBelong, "pictures belong in a picture quiz", "les images vont dans un quiz d'images"},
    {M::SrcSolvedBelong, "solved pictures belong in a picture quiz",
     "les images de réponse vont dans un quiz d'images"},
    {M::SrcClipMissingAudio, "is missing: an audio quiz plays one clip per question",
     "manque : un quiz de sons joue un clip par question"},
    {M::SrcClipMissingVideo, "is missing: a video quiz plays one clip per question",
     "manque : un quiz de vidéos joue un clip par question"},
    {M::SrcClipWrongAudio, "the file '{1}' is not an {2} file; an audio quiz plays {2} clips",
     "le fichier '{1}' n'est pas un fichier {2} ; un quiz de sons joue des clips {2}"},
    {M::SrcClipWrongVideo, "the file '{1}' is not an {2} file; a video quiz plays {2} clips",
     "le fichier '{1}' n'est pas un fichier {2} ; un quiz de vidéos joue des clips {2}"},
    {M::SrcClipNotWhole, "the file '{1}' is not a whole {2} clip: {3}",
     "le fichier '{1}' n'est pas un clip {2} entier : {3}"},
    {M::SrcNeedsQuiz, "the source needs a [quiz] table", "la source doit avoir une table [quiz]"},
    {M::SrcQuestionsAreTables, "questions are tables written [[question]]",
     "les questions sont des tables écrites [[question]]"},
    {M::SrcQuestionCount, "a quiz has 1 to {1} questions, this one has {2}",
     "un quiz a de 1 à {1} questions, celui-ci en a {2}"},
    {M::SrcCodeCount, "has {1} for {2}; give one code per question (code k shows once k questions are solved)",
     "a {1} pour {2} ; donnez un code par question (le code k s'affiche quand k questions sont résolues)"},
    {M::SrcNotUtf8, "is not valid UTF-8; save the file as UTF-8",
     "n'est pas de l'UTF-8 valide ; enregistrez le fichier en UTF-8"},
    {M::SrcOutsideQuotes, "the character '{1}' ({2}) stands outside quotes; texts go between \"double quotes\"",
     "le caractère '{1}' ({2}) est hors des guillemets ; les textes s'écrivent entre guillemets droits "
     "(\"...\")"},
    {M::SrcSingleQuoted,
     "the character '{1}' ({2}) is in a 'single-quoted' text; write texts with accents between \"double quotes\"",
     "le caractère '{1}' ({2}) est dans un texte entre apostrophes ('...') ; écrivez les textes "
     "accentués entre guillemets droits (\"...\")"},
    {M::SrcBackslash, "a backslash stands before a non-ASCII character: that is no escape",
     "une barre oblique inversée (\\) précède un caractère non ASCII : ce n'est pas un échappement"},
    {M::SrcCannotReadSource, "cannot read the source: {1}", "impossible de lire la source : {1}"},
    {M::SrcUtf16, "the file is saved as UTF-16 (\"Unicode\"); save it as UTF-8",
     "le fichier est enregistré en UTF-16 (\"Unicode\") ; enregistrez-le en UTF-8"},
    {M::SrcEmptyFile,
     "the file is empty; a source holds a [quiz] table and one [[question]] table per question "
     "(see quiz-format.txt)",
     "le fichier est vide ; une source contient une table [quiz] et une table [[question]] par question "
     "(voir LISEZMOI.txt)"},
    {M::EncNotUtf8, "is not valid UTF-8 (byte {1} of the text)",
     "n'est pas de l'UTF-8 valide (octet {1} du texte)"},
    {M::EncNoWindows1252, "has the character '{1}' ({2}), which has no Windows-1252 form",
     "contient le caractère '{1}' ({2}), qui n'existe pas en Windows-1252"},

    {M::TomlUnclosedText, "this text has no closing \"; end it with a \" on the same line",
     "ce texte n'a pas de \" final ; terminez-le par un \" sur la même ligne"},
    {M::TomlControlCharacter, "this text holds an invisible control character ({1}); delete it",
     "ce texte contient un caractère de contrôle invisible ({1}) ; supprimez-le"},
    {M::TomlUnclosedLiteral, "this 'single-quoted' text has no closing '; end it with a ' on the same line",
     "ce texte entre apostrophes n'a pas de ' final ; terminez-le par un ' sur la même ligne"},
    {M::TomlUnknownEscape, "a backslash starts an escape here that TOML does not know; write a backslash as \\\\",
     "une barre oblique inversée commence ici un échappement que TOML ne connaît pas ; écrivez une "
     "barre oblique inversée \\\\"},
    {M::TomlSurrogate, "this \\u escape names no character", "cet échappement \\u ne désigne aucun caractère"},
    {M::TomlShortEscape, "a \\u escape takes four hexadecimal digits, e.g. \\u00E9 for é",
     "un échappement \\u prend quatre chiffres hexadécimaux, par exemple \\u00E9 pour é"},
    {M::TomlLoneCarriageReturn,
     "a line ends in a lone carriage return; save the file with ordinary line ends (LF or CR LF)",
     "une ligne finit par un retour chariot seul ; enregistrez le fichier avec des fins de ligne "
     "ordinaires (LF ou CR LF)"},
    {M::TomlTableTwice, "the table [{1}] is written twice; a source has one [quiz] table",
     "la table [{1}] est écrite deux fois ; une source a une seule table [quiz]"},
    {M::TomlQuestionBrackets, "questions are written [[question]], with two brackets on each side",
     "les questions s'écrivent [[question]], avec deux crochets de chaque côté"},
    {M::TomlFieldTwice, "the field '{1}' is given twice in this table; keep one",
     "le champ '{1}' est donné deux fois dans cette table ; gardez-en un"},
    {M::TomlBadTableName, "this table name is not written right; write [quiz] or [[question]] alone on the line",
     "ce nom de table est mal écrit ; écrivez [quiz] ou [[question]] seul sur la ligne"},
    {M::TomlUnclosedList, "this list has no closing ]; end it with ]",
     "cette liste n'a pas de ] final ; terminez-la par ]"},
    {M::TomlListCommas, "the items of a list are separated by commas: [\"a\", \"b\"]",
     "les éléments d'une liste sont séparés par des virgules : [\"a\", \"b\"]"},
    {M::TomlNoEquals, "a field is written name = value, with '=' after the name (names have no spaces)",
     "un champ s'écrit nom = valeur, avec '=' après le nom (les noms n'ont pas d'espaces)"},
    {M::TomlNoName, "a field is written name = value; this line has no name before '='",
     "un champ s'écrit nom = valeur ; cette ligne n'a pas de nom avant '='"},
    {M::TomlValueAfterHash,
     "the value is missing after '=' (a # starts a comment: write colours as \"#rrggbb\")",
     "la valeur manque après '=' (un # commence un commentaire : écrivez les couleurs \"#rrvvbb\")"},
    {M::TomlValueMissing, "the value is missing after '='", "la valeur manque après '='"},
    {M::TomlBadValue,
     "this value is not valid: write texts between \"double quotes\", numbers as digits (2), lists as "
     "[\"a\", \"b\"]",
     "cette valeur n'est pas valide : écrivez les textes entre guillemets droits (\"...\"), les nombres "
     "en chiffres (2), les listes [\"a\", \"b\"]"},
    {M::TomlAfterValue,
     "something follows the value on this line; write one field per line, and only a # comment after it",
     "quelque chose suit la valeur sur cette ligne ; écrivez un champ par ligne, suivi au plus d'un "
     "commentaire #"},
    {M::TomlLeadingZero, "a number does not start with 0: write 1, not 01",
     "un nombre ne commence pas par 0 : écrivez 1, pas 01"},
    {M::TomlNumberTooLarge, "this number is far too large", "ce nombre est bien trop grand"},
    {M::TomlInlineTable, "this { } table is not written right: write each field on a line of its own",
     "cette table { } est mal écrite : écrivez chaque champ sur sa propre ligne"},
    {M::TomlOther, "this line is not valid TOML; check its quotes, its '=' and its brackets",
     "cette ligne n'est pas du TOML valide ; vérifiez ses guillemets, son '=' et ses crochets"},

    {M::PackContent, "the quiz content", "le contenu du quiz"},
    {M::PackCodes, "the code lines", "les lignes de code"},
    {M::PackTooLong, "{1} is {2} bytes before packing; the codec takes at most {3}: shorten the texts or ask "
                     "fewer questions",
     "{1} fait {2} octets avant compression ; le codec en prend au plus {3} : raccourcissez les textes ou "
     "posez moins de questions"},
    {M::PackTooLarge,
     "{1} packs into more than {2} bytes, more than the player reads: shorten the texts or ask fewer questions",
     "{1} fait plus de {2} octets une fois compressé, plus que le lecteur n'en lit : raccourcissez les "
     "textes ou posez moins de questions"},
    {M::PackNoMemory, "{1} cannot be packed: out of memory", "{1} ne peut pas être compressé : mémoire épuisée"},
    {M::PackLimits, "{1} cannot be packed: it does not fit the player's limits; shorten the texts",
     "{1} ne peut pas être compressé : il dépasse les limites du lecteur ; raccourcissez les textes"},

    {M::FileIsFolder, "it is a folder, not a file", "c'est un dossier, pas un fichier"},
    {M::FileTooLarge, "it is larger than 1 GiB, far more than a quiz can hold",
     "il dépasse 1 Gio, bien plus qu'un quiz ne peut contenir"},
    {M::FileUnreadable, "it cannot be read to its end", "il ne peut pas être lu jusqu'au bout"},
    {M::FileNoReason, "the system gives no reason (code {1})", "le système ne donne pas de raison (code {1})"},
    {M::FileCannotWrite, "cannot write '{1}': {2}", "impossible d'écrire '{1}' : {2}"},

    {M::ChkAmpersand,
     "{1} shows without its '&', which underlines the character after it instead: write \"&&\" for one '&'",
     "{1} s'affiche sans son '&', qui souligne à la place le caractère suivant : écrivez \"&&\" pour un '&'"},
    {M::ChkNothingFits, "nothing of {1} fits", "rien de {1} ne tient"},
    {M::ChkOnlyFits, "only {1} fits", "seul {1} tient"},
    {M::ChkCutBothEnds, ", cut at both ends", ", coupé aux deux bouts"},
    {M::ChkDescriptionWhen, " in the window as it opens (a wider window shows more)",
     " dans la fenêtre à son ouverture (une fenêtre plus large en montre plus)"},
    {M::ChkPictureLarge,
     "{1} is {2} pixels and {3} in the quiz, but the player shows it at {4}: at that size it would take "
     "about {5}, and the quiz would be about {6} smaller",
     "{1} fait {2} pixels et {3} dans le quiz, mais le lecteur l'affiche en {4} : à cette taille elle "
     "prendrait environ {5}, et le quiz serait plus petit d'environ {6}"},
    {M::ChkTransparent,
     "{1} has transparent parts: the player ignores transparency and shows them in the colour stored beneath, "
     "usually black; flatten the picture onto a background",
     "{1} a des parties transparentes : le lecteur ignore la transparence et les montre dans la couleur "
     "cachée dessous, souvent noire ; aplatissez l'image sur un fond"},
    {M::ChkAnswerEmpty, "is empty: every answer typed into this box is judged FAUX",
     "est vide : toute réponse tapée dans cette case est jugée FAUX"},
    {M::ChkAnswerSpace,
     "{1} starts or ends with a space: the judge trims the typed answer but not this one, so it can never be "
     "BRAVO",
     "{1} commence ou finit par une espace : le juge retire les espaces de la réponse tapée mais pas "
     "de celle-ci, elle ne peut donc jamais donner BRAVO"},
    {M::ChkAccentedCapital,
     "{1} has the accented capital '{2}': the judge raises only a to z, so a player who types it in lower "
     "case ('{3}') is judged wrong",
     "{1} contient la majuscule accentuée '{2}' : le juge ne met en majuscule que a à z, un élève qui "
     "la tape en minuscule ('{3}') est donc jugé faux"},
    {M::ChkSameAnswer, "{1} {2} and {3} {4} are the same answer to the judge",
     "{1} {2} et {3} {4} sont la même réponse pour le juge"},
    {M::ChkHintPair, "{1} {2} and {3} {4} would earn each other a hint ({5})",
     "{1} {2} et {3} {4} se vaudraient l'un l'autre un indice ({5})"},
    {M::ChkPromptEmpty, "is empty", "est vide"},
    {M::ChkRevealMissing, "is missing: nothing is revealed when this question is solved",
     "manque : rien n'est révélé quand cette question est résolue"},
    {M::ChkSolvedMissing, "is missing: the picture stays when this question is solved",
     "manque : l'image reste la même quand cette question est résolue"},
    {M::ChkSolvedNeverShown, "is never shown with reveal = \"{1}\"", "ne s'affiche jamais avec reveal = \"{1}\""},
    {M::ChkSwapsNoPictures, "swaps pictures, but only a picture quiz has pictures",
     "change les images, mais seul un quiz d'images a des images"},
    {M::ChkCodesMissing, "are missing: the code box stays blank", "manquent : la case du code reste vide"},
    {M::ChkLowerAccent,
     "{1} has the lower-case accented letter '{2}': the judge raises only a to z, so a player who types it in "
     "capitals is judged wrong",
     "{1} contient la minuscule accentuée '{2}' : le juge ne met en majuscule que a à z, un élève qui "
     "la tape en majuscule est donc jugé faux"},
    {M::ChkShortAnswer, "{1} has 3 characters or fewer: the player gets BRAVO or FAUX, never a hint",
     "{1} a 3 caractères ou moins : l'élève obtient BRAVO ou FAUX, jamais d'indice"},
    {M::ChkBytes, "{1} bytes", "{1} octets"},
    {M::ChkKilobytes, "{1} KB", "{1} Ko"},
    {M::ChkMegabytes, "{1} MB", "{1} Mo"},

    {M::SumTitle, "title:       {1}\n", "titre :      {1}\n"},
    {M::SumAuthor, "author:      {1}\n", "auteur :     {1}\n"},
    {M::SumKindOne, "kind:        {1}, 1 answer per question\n", "genre :      {1}, 1 réponse par question\n"},
    {M::SumKindTwo, "kind:        {1}, 2 answers per question\n", "genre :      {1}, 2 réponses par question\n"},
    {M::SumQuestions, "questions:   {1}\n", "questions :  {1}\n"},
    {M::SumReveal, "reveal:      {1}\n", "révélation : {1}\n"},
    {M::SumBackground, "background:  {1}\n", "fond :       {1}\n"},
    {M::SumCodes, "codes:       {1}\n", "codes :      {1}\n"},
    {M::SumPictures, "pictures:    {1}, solved pictures: {2}\n", "images :     {1}, images de réponse : {2}\n"},
    {M::SumClips, "clips:       {1}\n", "clips :      {1}\n"},

    {M::UnpackedHeader, "# Quiz source written by lumio-maker unpack.", "# Source de quiz écrite par lumio-maker unpack."},
    {M::UnpackedNoCaptions, "# not shown with one answer box: ", "# pas affiché avec une seule case de réponse : "},
    {M::UnpackedTextQuizReveal, "# not shown in a text quiz: ", "# pas affiché dans un quiz de textes : "},
    {M::UnpackedNoPrompt, "# not shown outside a text quiz: ", "# affiché seulement dans un quiz de textes : "},
    {M::UnpackedNeverSwapped, "# never swapped in with this reveal mode: ",
     "# jamais montré avec ce mode de révélation : "},
    {M::FileSystemNoReason, "the system gives no reason",
     "le système ne donne pas de raison"},
    {M::FileDiskFull, "the disk is full; free some space on it or write to another disk",
     "le disque est plein : libérez de la place ou écrivez sur un autre disque"},
    {M::OutOfMemory, "there is not enough memory to build this quiz; fit the pictures (leave out --keep-originals) or build it with fewer pictures at a time",
     "il n'y a pas assez de mémoire pour construire ce quiz : laissez ajuster les images (sans --keep-originals) ou construisez-le avec moins d'images à la fois"},
    {M::ClipId3Damaged, "its ID3 tag is damaged",
     "son étiquette ID3 est abîmée"},
    {M::ClipId3NoSound, "it holds an ID3 tag and no sound",
     "il contient une étiquette ID3 et aucun son"},
    {M::ClipNoMpegFrame, "it holds no MPEG audio frame",
     "il ne contient aucune trame audio MPEG"},
    {M::ClipMpegFramesBreakOff, "its MPEG audio frames break off",
     "ses trames audio MPEG s'interrompent"},
    {M::ClipNoRiffAvi, "it is no RIFF AVI form",
     "ce n'est pas une forme RIFF AVI"},
    {M::ClipRiffPastEnd, "its RIFF form runs past the end of the file",
     "sa forme RIFF dépasse la fin du fichier"},
    {M::ClipChunkPastEnd, "a chunk of its RIFF form runs past the form's end",
     "un bloc de sa forme RIFF dépasse la fin de la forme"},
    {M::ClipNoHeaderList, "it does not begin with its header list (LIST hdrl with avih)",
     "il ne commence pas par sa liste d'en-tête (LIST hdrl avec avih)"},
    {M::ClipNoMovieList, "it has no movie list (LIST movi)",
     "il n'a pas de liste de film (LIST movi)"},
    {M::PeNotWindows, "it is not a Windows program",
     "ce n'est pas un programme Windows"},
    {M::PeNot32Bit, "it is not a 32-bit Windows program",
     "ce n'est pas un programme Windows 32 bits"},
    {M::PeSectionTablePastHeaders, "its section table runs past the room of its headers",
     "sa table des sections dépasse la place de ses en-têtes"},
    {M::PeSectionPastEnd, "section {1} runs past the end of the file",
     "la section {1} dépasse la fin du fichier"},
    {M::PeSectionOverHeaders, "section {1} lies over the headers",
     "la section {1} recouvre les en-têtes"},
    {M::PeSectionsOverlap, "two of its sections overlap in the file",
     "deux de ses sections se recouvrent dans le fichier"},
    {M::PeEntryOutsideCode, "its entry point lies outside its code",
     "son point d'entrée est hors de son code"},
    {M::SrcNestedTooDeep, "tables, arrays or dotted keys nested more than {1} deep; a quiz source needs three levels at most",
     "tables, listes ou clés à points imbriquées sur plus de {1} niveaux ; une source de quiz en demande trois au plus"},
    {M::PlayerUnusable, "cannot be the player: {1}",
     "ne peut pas servir de lecteur : {1}"},
    {M::PlayerNotLumio, "is not a Lumio player (its version block does not name it): --player names a player executable (lumio.exe)",
     "n'est pas un lecteur Lumio (son bloc de version ne le nomme pas) : --player désigne un lecteur (lumio.exe)"},
    {M::PlayerNoRoom, "has no room in its headers for the quiz's resources; build on a player made by this project",
     "n'a pas de place dans ses en-têtes pour les ressources du quiz ; construisez sur un lecteur fait par ce projet"},
    {M::PlayerCarried, "the player inside this lumio-maker {1}",
     "le lecteur contenu dans ce lumio-maker {1}"},
    {M::WrittenNotWorking, "the written quiz did not come out as a working program ({1}); nothing was written",
     "le quiz écrit n'est pas un programme qui fonctionne ({1}) ; rien n'a été écrit"},
    {M::WrittenUnreadable, "it cannot be read back: {1}",
     "il ne peut pas être relu : {1}"},
    {M::WrittenPlayerFault, "the player: {1}",
     "le lecteur : {1}"},
    {M::WrittenEntryChanged, "the code at its entry point is not the player's",
     "le code de son point d'entrée n'est pas celui du lecteur"},
    {M::WrittenResourcesUnreadable, "its resources cannot be read: {1}",
     "ses ressources ne peuvent pas être lues : {1}"},
    {M::WrittenResourceDiffers, "resource {1} {2} is not what was written",
     "la ressource {1} {2} n'est pas ce qui a été écrit"},
    {M::WrittenExtraResources, "it holds quiz resources that were not written",
     "il contient des ressources de quiz qui n'ont pas été écrites"},
    {M::CannotUpdatePlayerCopy, "cannot write the quiz into the copy of the player: {1}",
     "impossible d'écrire le quiz dans la copie du lecteur : {1}"},
};

// Written once at start, before any message is formed; read by every message.
std::atomic<Language> gLanguage{Language::English};

// Lowers ASCII letters only, whatever the C locale, and returns other bytes unchanged. Unlike
// std::tolower it has no trouble with a negative char, so a locale name with stray non-ASCII bytes
// can be passed through it. 'F' becomes 'f'; '_' and digits stay as they are.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Hands out the table itself, not a copy, so that a check can walk the entries and compare their
// languages. The reference is good until the program ends. The table is filled during static
// initialisation, so an initialiser in another source file cannot count on finding it ready.
const std::vector<CatalogueEntry>& catalogueEntries() { return kEntries; }

// Picks the pattern for the id and language, then copies it in one pass from left to right,
// putting arguments in place of placeholders. With NotACommand and the arguments "biuld" and "
// (did you mean 'build'?)", the result is "'biuld' is not a command (did you mean 'build'?)". The
// language is a parameter and the global setting is not read, so either language can be formed at
// any time. The views in args need to live only for the call, because the result owns its
// characters.
std::string textWith(MessageId id, Language language, std::initializer_list<std::string_view> args) {
  // The id's numeric value serves as the table position, which makes the lookup direct instead of
  // a search. It also becomes the number shown when the lookup fails.
  const size_t index = static_cast<size_t>(id);
  // Stays null when no entry matches, which is what the fallback below tests.
  const char* pattern = nullptr;
  // The bound is tested first, so an id beyond the table never reads outside it. The stored id is
  // then compared, because a table out of step with the enumeration would otherwise give a fluent
  // but wrong message. For French, a null or empty text falls back to the English one, so an
  // untranslated entry still says something.
  if (index < kEntries.size() && kEntries[index].id == id)
    pattern = language == Language::French && kEntries[index].french && *kEntries[index].french
                  ? kEntries[index].french
                  : kEntries[index].english;
  // A failed lookup gives a visible mark instead of a crash or a blank: if position 12 holds
  // another id, asking for message 12 returns "(message 12)". An entry whose English pointer is
  // null ends here too when English is needed. An empty English text does not, since only the
  // pointer is tested: it gives an empty message.
  if (!pattern) return "(message " + std::to_string(index) + ")";
  std::string out;
  // Walks bytes, not characters. That is sound for UTF-8, where each byte of an accented letter is
  // above 0x7F and so can never be mistaken for a brace or a digit.
  for (const char* p = pattern; *p; ++p) {
    // The order of the tests keeps the reads inside the pattern: p[1] is read only after a '{',
    // and p[2] only after a digit, so neither goes past the terminating null. A placeholder is
    // exactly one digit from 1 to 9 between braces. "{10}" does not match, because its third
    // character is '0', and neither does "{0}"; both are copied as plain text. A message can thus
    // take nine arguments at most.
    if (p[0] == '{' && p[1] >= '1' && p[1] <= '9' && p[2] == '}') {
      // Placeholders count from 1 and arguments from 0: "{1}" gives 0, the first argument.
      size_t n = static_cast<size_t>(p[1] - '1');
      // A placeholder without an argument is left in the message: "{3}" with two arguments prints
      // as "{3}", which shows the mistake without reading past the list. Surplus arguments are
      // ignored.
      if (n < args.size()) {
        // An initializer_list has no index operator, hence begin() + n. The argument goes to the
        // output and is not scanned again, so a file named "a{2}.png" appears under its own name
        // even when the message has a second argument.
        out += *(args.begin() + n);
        // Skips two of the placeholder's three characters; the loop's own ++p skips the third. The
        // two steps belong together: a change to the loop's increment would need a change here.
        p += 2;
        // Goes past the plain copy below, which would otherwise add the closing brace after the
        // argument.
        continue;
      }
    }
    // Reached by ordinary bytes and by braces that form no placeholder, such as the "{ }" in
    // TomlInlineTable, which therefore needs no escaping.
    out += *p;
  }
  return out;
}

// Relaxed order is enough, because the language is a single value and no other data is published
// through it. Until setMessageLanguage is called, the answer is English.
Language messageLanguage() { return gLanguage.load(std::memory_order_relaxed); }
// Affects only what is formed afterwards: texts already returned are finished strings and keep
// their language. Calling it between the parts of one message, for example between a count and the
// sentence that holds it, would mix the two languages.
void setMessageLanguage(Language language) { gLanguage.store(language, std::memory_order_relaxed); }

// Forms a count with its noun, ready to be an argument of a longer message: questionCount in
// build_hazards.cpp makes "7 questions" this way and passes it on to HzOtherQuiz. The two ids must
// be the singular and plural of the same noun, in that order; nothing here checks that they belong
// together.
std::string counted(size_t count, MessageId one, MessageId many) {
  // The languages differ at zero. English uses the singular for 1 alone, so 0 gives "0 questions";
  // French uses it for 0 and 1, so 0 gives "0 question". From 2 on, both take the plural.
  const bool single = messageLanguage() == Language::French ? count <= 1 : count == 1;
  // The number is passed in both cases, and the singular entries must keep their {1}: with "1"
  // written into the text, a French count of 0 would be announced as 1.
  return say(single ? one : many, count);
}

// Maps a Windows language identifier to one of the two languages. Anything that is not French,
// zero included, gives English, so there is always a language to write in.
Language languageOfLangId(unsigned langId) {
  // The low 10 bits of the identifier are the primary language and the bits above them the
  // regional variant. Masking drops the region: 0x040C (France) and 0x0C0C (Canada) both leave
  // 0x0C, while 0x0409 (United States English) leaves 0x09 and gives English. Comparing the whole
  // identifier would accept one region only.
  return (langId & 0x3FF) == 0x0C ? Language::French : Language::English;  // LANG_FRENCH
}

// Reads names in the POSIX style, such as "fr_FR.UTF-8", and in the Windows style, such as
// "fr-CA". Only the language part decides; region, encoding and modifier are not looked at. Names
// of other languages, and names without a language such as "C", give English.
Language languageOfLocaleName(std::string_view name) {
  // The length is tested first, so the two reads stay inside the view even for "" or "C". Case
  // does not matter: "FR" and "Fr" pass like "fr".
  if (name.size() < 2 || lower(name[0]) != 'f' || lower(name[1]) != 'r') return Language::English;
  // The two letters must be the whole language code, so what follows has to be nothing or a
  // separator. "fr", "fr_BE", "fr-CA", "fr.UTF-8" and "fr@euro" are French; "fro" and "french" are
  // not, because a letter comes third. The test for size 2 stands first since name[2] does not
  // exist in that case.
  return name.size() == 2 || name[2] == '_' || name[2] == '-' || name[2] == '.' || name[2] == '@'
             ? Language::French
             : Language::English;
}

// An explicit choice wins over the language of the Windows interface. The choice is final even
// when it is not recognised: "de_DE" gives English on a French Windows too, because
// languageOfLocaleName answers English and uiLangId is not consulted after it.
Language chooseLanguage(const char* chosen, unsigned uiLangId) {
  // Null and empty both count as no choice, so a variable that is unset and one that is set to
  // nothing behave alike. The pointer is tested before it is read, and only a non-null one is
  // turned into a string_view, which could not be made from null.
  return chosen && *chosen ? languageOfLocaleName(chosen) : languageOfLangId(uiLangId);
}

}  // namespace lumio::maker
