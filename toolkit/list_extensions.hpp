#pragma once
#include "engine/core/random.hpp"

#include <array>
#include <chrono>
#include <cstddef>
#include <random>
#include <utility>
#include <vector>

/// Random picks and shuffles of lists.
class ListExtensions
{
  public:
    /// An element chosen uniformly through the shared random generator; T{} for an empty list.
    template <class T> static T Random(const std::vector<T>& list)
    {
        if (list.empty()) return T{};
        return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
    }
    template <class T, std::size_t N> static T Random(const std::array<T, N>& array)
    {
        if constexpr (N == 0)
            return T{};
        else
            return array[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(N)))];
    }

    /// Fisher-Yates in place, with a fresh generator seeded from the clock (not the shared one).
    template <class T> static void Shuffle(std::vector<T>& list)
    {
        std::mt19937 generator(static_cast<std::mt19937::result_type>(
            std::chrono::high_resolution_clock::now().time_since_epoch().count()));
        for (std::size_t n = list.size(); n > 1; --n)
        {
            std::uniform_int_distribution<std::size_t> pick(0, n - 1);
            const std::size_t k = pick(generator);
            using std::swap;
            swap(list[k], list[n - 1]);
        }
    }
};
