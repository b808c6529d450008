#include "tools/workbench/texts.h"

namespace lumio::workbench {

namespace {

struct Entry {
  Text id;
  const wchar_t* french;
};

// In the order of the enumeration; text() checks each entry's id, so a text out of place
// shows as "?" (and the tests fail) rather than as another text.
const Entry kTexts[] = {
    {Text::AppTitle, L"Atelier Lumio"},
    {Text::NewQuiz, L"Nouveau quiz"},
    {Text::FromFolder, L"Depuis un dossier\u2026"},
    {Text::ChooseFolder, L"Choisissez le dossier des images ou des clips : une question par fichier."},
    {Text::StatusFromFolder, L"Nouveau quiz : une question par fichier de \u00AB %s \u00BB. Corrigez les r\u00E9ponses, puis enregistrez."},
    {Text::LeftOut, L" %s fichier(s) d'un autre type laiss\u00E9(s) de c\u00F4t\u00E9."},
    {Text::NoMediaInFolder, L"Le dossier \u00AB %s \u00BB ne contient ni image (JPEG, PNG, BMP, GIF) ni clip (MP3, AVI)."},
    {Text::New, L"Nouveau"},
    {Text::Open, L"Ouvrir\u2026"},
    {Text::Save, L"Enregistrer"},
    {Text::SaveAs, L"Enregistrer sous\u2026"},
    {Text::Check, L"V\u00E9rifier"},
    {Text::Preview, L"Aper\u00E7u"},
    {Text::Build, L"Construire"},
    {Text::OpenFolder, L"Ouvrir le dossier"},
    {Text::Title, L"Titre"},
    {Text::Author, L"Auteur"},
    {Text::Description, L"Description"},
    {Text::Kind, L"Type"},
    {Text::Answers, L"R\u00E9ponses"},
    {Text::Reveal, L"R\u00E9v\u00E9lation"},
    {Text::Colour, L"Couleur\u2026"},
    {Text::Codes, L"Codes (un par ligne)"},
    {Text::KindText, L"Texte"},
    {Text::KindPicture, L"Image"},
    {Text::KindAudio, L"Son"},
    {Text::KindVideo, L"Vid\u00E9o"},
    {Text::RevealNone, L"Rien"},
    {Text::RevealSwap, L"Changer l'image"},
    {Text::RevealShowText, L"Montrer le texte"},
    {Text::RevealShowTextAndSwap, L"Montrer le texte et changer l'image"},
    {Text::RevealAllAtEnd, L"Tout montrer \u00E0 la fin"},
    {Text::ColumnNumber, L"N\u00B0"},
    {Text::ColumnPrompt, L"Question"},
    {Text::ColumnAnswers, L"R\u00E9ponse(s)"},
    {Text::ColumnRevealText, L"Texte r\u00E9v\u00E9l\u00E9"},
    {Text::ColumnMedia, L"Image ou clip"},
    {Text::ColumnCheck, L"V\u00E9rification"},
    {Text::Prompt, L"Question"},
    {Text::Answer, L"R\u00E9ponse"},
    {Text::SecondAnswer, L"R\u00E9ponse 2"},
    {Text::RevealText, L"Texte r\u00E9v\u00E9l\u00E9"},
    {Text::Media, L"M\u00E9dia"},
    {Text::ChooseMedia, L"Choisir\u2026"},
    {Text::Add, L"Ajouter"},
    {Text::Remove, L"Supprimer"},
    {Text::MoveUp, L"Monter"},
    {Text::MoveDown, L"Descendre"},
    {Text::Undo, L"Annuler"},
    {Text::TryLabel, L"Essai"},
    {Text::Try, L"Essayer"},
    {Text::TryOneBox, L"%s"},
    {Text::TryTwoBoxes, L"1 : %s \u2014 2 : %s"},
    {Text::TryNoQuestion, L"Choisissez une question"},
    {Text::TryBadCharacter, L"Caract\u00E8re inconnu du lecteur"},
    {Text::ColumnSeverity, L"Gravit\u00E9"},
    {Text::ColumnWhere, L"O\u00F9"},
    {Text::ColumnMessage, L"Message"},
    {Text::Error, L"Erreur"},
    {Text::Warning, L"Avertissement"},
    {Text::Note, L"Remarque"},
    {Text::RowOk, L"Correct"},
    {Text::WhereQuestion, L"Question %s"},
    {Text::WhereQuiz, L"Quiz"},
    {Text::WhereFile, L"Fichier"},
    {Text::AtLine, L"ligne %s"},
    {Text::StatusNew, L"Nouveau quiz : remplissez le formulaire et le tableau, puis enregistrez."},
    {Text::StatusOpened, L"\u00AB %s \u00BB ouvert."},
    {Text::StatusSaved, L"Enregistr\u00E9 : %s"},
    {Text::StatusChecked, L"V\u00E9rification : %s, %s."},
    {Text::StatusReady, L"V\u00E9rification : le quiz est pr\u00EAt \u00E0 \u00EAtre construit (%s)."},
    {Text::StatusBuilding, L"Construction de \u00AB %s \u00BB en cours\u2026"},
    {Text::StatusBuilt, L"Quiz construit : %s"},
    {Text::StatusBuildFailed, L"La construction a \u00E9chou\u00E9 : aucun fichier n'a \u00E9t\u00E9 remplac\u00E9. Les raisons sont dans la liste."},
    {Text::StatusPreviewing, L"Aper\u00E7u ouvert : fermez la fen\u00EAtre du quiz pour le terminer."},
    {Text::StatusPreviewClosed, L"Aper\u00E7u ferm\u00E9 ; ses fichiers temporaires sont effac\u00E9s."},
    {Text::StatusPreviewFailed, L"L'aper\u00E7u n'a pas pu s'ouvrir. Les raisons sont dans la liste."},
    {Text::ErrorsOne, L"%s erreur"},
    {Text::ErrorsMany, L"%s erreurs"},
    {Text::WarningsOne, L"%s avertissement"},
    {Text::WarningsMany, L"%s avertissements"},
    {Text::HandWritten, L"Ce fichier a \u00E9t\u00E9 \u00E9crit \u00E0 la main : l'atelier ne garde ni ses commentaires ni sa mise en page, qui seront perdus s'il est enregistr\u00E9 par-dessus."},
    {Text::OpenedWithErrors, L"Ce fichier contient des erreurs : les champs en erreur restent vides dans l'atelier."},
    {Text::CannotOpen, L"\u00AB %s \u00BB ne peut pas \u00EAtre ouvert : les raisons sont dans la liste. Le fichier n'a pas \u00E9t\u00E9 modifi\u00E9."},
    {Text::AskSaveChanges, L"Enregistrer les modifications de \u00AB %s \u00BB ?"},
    {Text::AskOverwriteHandWritten, L"\u00AB %s \u00BB a \u00E9t\u00E9 \u00E9crit \u00E0 la main. L'enregistrer ici perdra ses commentaires et sa mise en page.\n\nL'enregistrer quand m\u00EAme ? (Non : choisissez \u00AB Enregistrer sous\u2026 \u00BB pour garder l'original.)"},
    {Text::AskOverwriteWithErrors, L"\u00AB %s \u00BB contient des erreurs. L'enregistrer ici perdra ses commentaires, sa mise en page et les champs en erreur.\n\nL'enregistrer quand m\u00EAme ? (Non : choisissez \u00AB Enregistrer sous\u2026 \u00BB pour garder l'original.)"},
    {Text::SaveFailed, L"Impossible d'enregistrer \u00AB %s \u00BB :\n%s\n\nLe fichier n'a pas \u00E9t\u00E9 modifi\u00E9."},
    {Text::AskSaveBefore, L"Le quiz doit d'abord \u00EAtre enregistr\u00E9. L'enregistrer maintenant ?"},
    {Text::AskReplaceQuiz, L"\u00AB %s \u00BB existe d\u00E9j\u00E0. Le remplacer par ce quiz ?"},
    {Text::AskReplaceOtherQuiz, L"\u00AB %s \u00BB est un autre quiz : \u00AB %s \u00BB. Le remplacer par celui-ci ? L'autre quiz sera perdu."},
    {Text::AskReplaceOther, L"\u00AB %s \u00BB existe et n'est pas un quiz Lumio. Le remplacer quand m\u00EAme ? Son contenu sera perdu."},
    {Text::TaskRunning, L"Attendez la fin de la construction, ou fermez l'aper\u00E7u, avant de quitter."},
    {Text::BadCharacter, L"Ce texte contient un caract\u00E8re que le lecteur ne peut pas afficher ; le texte n'est pas gard\u00E9 tant qu'il le contient."},
    {Text::LastQuestion, L"Un quiz garde au moins une question."},
    {Text::FilterQuiz, L"Quiz Lumio (*.toml)"},
    {Text::FilterMedia, L"Images et clips (*.jpg, *.png, *.bmp, *.gif, *.mp3, *.avi)"},
    {Text::FilterAll, L"Tous les fichiers"},
    {Text::DroppedNothing, L"Pour ajouter une image ou un clip, d\u00E9posez-le sur une ligne du tableau."},
    {Text::FixErrorsFirst, L"Le quiz contient des erreurs (voir la liste) : corrigez-les d'abord."},
    {Text::PreviewLabel, L"L'\u00E9l\u00E8ve voit :"},
    {Text::PreviewWhole, L"Le texte entier est visible."},
    {Text::PreviewCut, L"Coup\u00E9 : l'\u00E9l\u00E8ve ne voit que \u00AB %s \u00BB."},
    {Text::PreviewCutBothEnds, L"Coup\u00E9 aux deux bouts : l'\u00E9l\u00E8ve ne voit que \u00AB %s \u00BB."},
    {Text::PreviewNothing, L"Coup\u00E9 : rien de ce texte ne tient dans son cadre."},
    {Text::PreviewNone, L"Cliquez dans un texte (titre, auteur, description, question, texte r\u00E9v\u00E9l\u00E9) pour le voir comme l'\u00E9l\u00E8ve."},
};
static_assert(sizeof kTexts / sizeof kTexts[0] == static_cast<size_t>(Text::Count), "one entry per text");

}  // namespace

const wchar_t* text(Text id) {
  size_t at = static_cast<size_t>(id);
  return at < static_cast<size_t>(Text::Count) && kTexts[at].id == id ? kTexts[at].french : L"?";
}

std::wstring fill(Text id, std::initializer_list<std::wstring> args) {
  std::wstring pattern = text(id), out;
  auto next = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == L'%' && i + 1 < pattern.size() && pattern[i + 1] == L's') {
      if (next != args.end()) out += *next++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace lumio::workbench
