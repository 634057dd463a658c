\Problem name: m
Minimize
 o:
  + y@@1 + x@@0
  + [ -2 x@@0 * y@@1 +6 x@@0 ^ 2 ] / 2

Subject to
 ind@@4:
 b@@2 = 1 ->  + y@@1 + x@@0 >= 3
 quad@@5:
  + x@@0
  + [ +2 x@@0 * y@@1 + x@@0 ^ 2 ]
 <= 50

User Cuts
 both@@2U:
  + x@@0 <= 9
 cut@@0U:
  + y@@1 + x@@0 <= 15
 cutrange@@3R:
  + y@@1 <= 8
 cutrange@@3L:
  + y@@1 >= 1

Lazy Constraints
 both@@2Z:
  + x@@0 <= 9
 lazy@@1Z:
  - y@@1 + x@@0 >= -5
Bounds
 0 <= b@@2 <= 1
 0 <= x@@0 <= 10
 0 <= y@@1 <= 10
General
 b@@2
End
