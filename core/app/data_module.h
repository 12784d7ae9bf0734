// The shared data module: the database component "Data_Base" on which every
// query of the library runs, the language dispatcher, and the grid library's
// text localizer.
#pragma once

#include "core/app/language.h"
#include "core/db/database.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace kf {

// Texts of the grid library, replaced from "traducaodevexpress.ini" (in
// Windows-1252, as the host's files are) when that file stands beside the host
// program. Keys are the grid library's resource names (scxGrid...).
class GridLocalizer {
public:
    // Loads an INI file whose sections are languages; selects the language of
    // the given index (counted from 0, clamped to the languages in the file).
    bool loadFromFile(const QString& path, int languageIndex);
    bool active() const { return active_; }
    QString text(const QString& key, const QString& builtIn) const;
    const QString& languageName() const { return language_; }

private:
    bool active_ = false;
    QString language_;
    QHash<QString, QString> texts_;
};

class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* parent = nullptr);
    ~TDataModule_Library() override;

    db::Database& Database1() { return *database1_; }
    TsiLangDispatcher* siLangDispatcher_Main() const { return dispatcher_; }
    GridLocalizer& cxLocalizer() { return localizer_; }

    // The creation handler: loads the grid translation file when present.
    void DataModuleCreate();
    // Runs when Database1 connects by itself: role, language settings and company.
    void Database1AfterConnect(db::Database& sender);
    void SetEmpresa(double codigoEmpresa);

    // The parameter list Database1 starts with.
    static QStringList defaultParams();
    // Folder of the host program (where "traducaodevexpress.ini" is looked for).
    static QString hostProgramFolder();

private:
    std::unique_ptr<db::Database> database1_;
    TsiLangDispatcher* dispatcher_;
    GridLocalizer localizer_;
};

extern TDataModule_Library* DataModule_Library;

// A text the grids show: the localizer's when it holds the key, else built-in.
QString GridText(const QString& key, const QString& builtIn);

// Integer value of a parameter line list entry, or the default when missing or
// not a number.
int paramAsInteger(const db::Database& database, const QString& name, int defaultValue);
double paramAsFloat(const db::Database& database, const QString& name, double defaultValue);

// The answer to the database's role-password challenge "salt:challenge"
// (hexadecimal): SHA-256(challenge || SHA-256(salt || password)) in
// hexadecimal; empty when no challenge was given (no secret is kept).
QString RespostaSenhaPapel(const QString& desafio, const QString& senha);

} // namespace kf
