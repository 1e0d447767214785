/*
 * Builds two modal dialogs and reduces each outcome to a plain value: a file name for saving, or
 * an answer about unsaved changes. Neither function writes a file or keeps state between calls, so
 * acting on the result is left to the caller. Giving up has its own result in both, an empty
 * string or Cancel.
 */
#include "savedialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

QString SaveDialogs::askSaveFile(QWidget *parent, const QString &caption, const QString &form,
                                 const QString &suffix, const QString &folder,
                                 const QString &baseName)
{
    const QDir directory(folder);
    QFileDialog dialog(parent, caption, directory.path(),
                       QCoreApplication::translate("SaveDialogs", "%1 (*.%2)").arg(form, suffix));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    // A user who only confirms gets a file named after what is saved.
    if (!baseName.isEmpty())
        dialog.selectFile(directory.filePath(baseName + QLatin1Char('.') + suffix));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // With suffix "fasta", a chosen "reads" becomes "reads.fasta" below, while "reads.txt" keeps
    // the suffix the user typed.
    QString file = dialog.selectedFiles().constFirst();
    if (file.isEmpty())
        return QString();
    // Not every platform's dialog adds the default suffix.
    if (QFileInfo(file).suffix().isEmpty())
        file += QLatin1Char('.') + suffix;
    return file;
}

SaveDialogs::Answer SaveDialogs::askUnsaved(QWidget *parent, const QString &title,
                                            const QString &text, bool savable,
                                            const QString &saveQuestion, const QString &unsavedNote)
{
    // NoButton adds no bit to the set, so without savable the box holds just Discard and Cancel.
    QMessageBox box(QMessageBox::Question, title, text,
                    (savable ? QMessageBox::Save : QMessageBox::NoButton) | QMessageBox::Discard |
                        QMessageBox::Cancel,
                    parent);
    if (savable) {
        box.setInformativeText(saveQuestion);
        box.setDefaultButton(QMessageBox::Save);
    } else {
        box.setInformativeText(unsavedNote);
        box.setDefaultButton(QMessageBox::Cancel);
    }
    // Escape lands in the default branch as Cancel, so dismissing the question does not discard
    // anything.
    switch (box.exec()) {
    case QMessageBox::Save:
        return Answer::Save;
    case QMessageBox::Discard:
        return Answer::Discard;
    default:
        return Answer::Cancel;
    }
}
