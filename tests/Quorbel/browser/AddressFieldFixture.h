/*
 * Points the global theApp at a temporary profile before the base fixture builds the bar, and
 * restores the former paths once the bar is gone. The tests can then store and reload histories
 * without touching another profile. A derived SetUp has to call this one before it uses the bar.
 */
#pragma once
// An address bar over a test folder, its histories kept in a temporary profile.
#include <QTemporaryDir>
#include <array>

#include "Quorbel/browser/BreadcrumbFixture.h"
#include "Quorbel/browser/CBreadcrumbFieldButtons.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "platform/ProfileFile.h"

class AddressFieldFixture : public BreadcrumbFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(profileDir.isValid());
        // Kept in the argument order of SetUpPaths, so that TearDown can pass the values back by
        // index.
        saved = {theApp.ProgramFolder(), theApp.LocalDataRoot(), theApp.Owner(), theApp.Name(),
                 theApp.Version()};
        theApp.SetUpPaths(profileDir.path(), profileDir.path(), "Halvenor", "Quorbel", "1.0");
        BreadcrumbFixture::SetUp();
    }
    void TearDown() override {
        BreadcrumbFixture::TearDown();
        // The bar is destroyed while the temporary profile is still set, so it cannot outlive the
        // paths it was built with.
        bar.reset();
        theApp.SetUpPaths(saved[0], saved[1], saved[2], saved[3], saved[4]);
    }

    CBreadcrumbComboBoxButton* Combo() const { return bar->GetAddressCombo(); }
    CBreadcrumbFindComboBoxButton* Search() const { return bar->GetSearchButton(); }
    static QString Stored(const char* section, const QString& key) {
        // The default text makes a missing key differ from one stored with an empty value.
        return GetPrivateProfileString(section, key, QStringLiteral("<none>"), theApp.ProfileFile());
    }
    static QStringList Texts(const QComboBox* combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }

    QTemporaryDir profileDir;
    std::array<QString, 5> saved;
};
