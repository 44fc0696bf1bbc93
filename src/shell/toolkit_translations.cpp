/*
 * Puts the toolkit's own texts and locale into Chinese in two steps around the making of the
 * application object. Before it, the environment and the default locale are set; after it, two
 * translators are installed, a small built-in table and the toolkit's catalogue file. The toolkit
 * asks the translator installed last first, so the table only answers for what the catalogue
 * leaves open.
 */
#include "shell/toolkit_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <initializer_list>
#include <memory>

namespace {

// Texts the toolkit's Chinese catalogue lacks: the file types its file dialogs show where the desktop has no
// MIME database to name them ("bak File").
class MissingToolkitTexts : public QTranslator {
  public:
    using QTranslator::QTranslator;
    // No file is loaded into this translator, so the base class would report it empty, and
    // installTranslator treats an empty translator as a failure.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        struct Text {
            const char* context;
            const char* source;
            const char* chinese;
        };
        static constexpr Text kTexts[] = {
            {"QAbstractFileIconProvider", "%1 File", "%1 文件"},
            {"QAbstractFileIconProvider", "File", "文件"},
            {"QAbstractFileIconProvider", "Folder", "文件夹"},
            {"QAbstractFileIconProvider", "Drive", "驱动器"},
            {"QAbstractFileIconProvider", "Unknown", "未知"},
        };
        for (const Text& text : kTexts)
            if (qstrcmp(context, text.context) == 0 && qstrcmp(source, text.source) == 0)
                return QString::fromUtf8(text.chinese);
        // A null string sends the toolkit on to the next translator and finally to the source
        // text.
        return {};
    }
};

}  // namespace

QTranslator* InstallToolkitTranslations(QCoreApplication& app) {
    // Installed before the catalogue so that it is asked after it; it stays installed even when
    // the catalogue fails to load and null is returned.
    QCoreApplication::installTranslator(new MissingToolkitTexts(&app));
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    // The application becomes the owner before the unique_ptr lets go; on the failed load above,
    // the unique_ptr deletes the translator.
    translator->setParent(&app);
    QTranslator* installed = translator.release();
    QCoreApplication::installTranslator(installed);
    return installed;
}

void UseChineseLocale() {
    if (const QByteArray all = qgetenv("LC_ALL"); !all.isEmpty()) {
        // With LC_ALL=de_DE.UTF-8 these five become de_DE.UTF-8 and only the time category turns
        // Chinese. Values they held before were masked by LC_ALL anyway.
        for (const char* category : {"LC_CTYPE", "LC_COLLATE", "LC_MESSAGES", "LC_MONETARY", "LC_NUMERIC"})
            qputenv(category, all);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", "zh_CN.UTF-8");
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}
