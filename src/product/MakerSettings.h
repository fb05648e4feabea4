#pragma once
// The maker's texts, settings of the program (there is no configuration
// file): what the first-run stamp stores under the product settings key and
// what the report banners print. Both read them from here so that they never
// disagree.

#include <QString>

namespace orv::product {

// The product's author and its company (the stamp's "Author" and "Company").
inline const QString kMakerAuthor = QStringLiteral("Orvintale Inc");
inline const QString kMakerName = QStringLiteral("Orvintale Inc");
// The support e-mail and web site addresses (the stamp's "Email" and "Url").
inline const QString kMakerEmail = QStringLiteral("support@orvintale.example");
inline const QString kMakerWebSite = QStringLiteral("https://orvintale.example");
// The year of the ownership notice in the report banner.
inline const QString kCopyrightYear = QStringLiteral("2024");

}  // namespace orv::product
