#ifndef VELUTRA_SAVEDIALOGS_H
#define VELUTRA_SAVEDIALOGS_H

#include <QString>

class QWidget;

/// The questions that every window of the program asks the same way before it writes a file:
/// where to save, and what to do with unsaved changes.
namespace SaveDialogs {

/// Asks for a file to write in form (a filter such as "FASTA (*.fasta)" is made of form and
/// suffix), starting in folder with baseName.suffix suggested when baseName is not empty. The
/// chosen name gets the suffix when it has none; empty when cancelled.
QString askSaveFile(QWidget *parent, const QString &caption, const QString &form,
                    const QString &suffix, const QString &folder, const QString &baseName);

enum class Answer { Save, Discard, Cancel };

/// The question about unsaved changes: title, text and (when savable) the informative question
/// to save first, with Save as the default; without savable only Discard and Cancel are
/// offered, with unsavedNote as the informative text and Cancel as the default.
Answer askUnsaved(QWidget *parent, const QString &title, const QString &text, bool savable,
                  const QString &saveQuestion, const QString &unsavedNote = QString());

} // namespace SaveDialogs

#endif
